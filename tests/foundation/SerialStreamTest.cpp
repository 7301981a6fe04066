// The stream classes: modes, sticky errors, typed values, and the memory, file and size streams.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "VariantTestSupport.h"
#include "corvella/CFileStream.h"
#include "corvella/CSizeStream.h"
#include "corvella/CVariantContainer.h"
#include "corvella/Status.h"

namespace {

// Two codes matter here: 60 when the mode does not allow the operation, and 30 for a bad argument
// or for a write after an error has been recorded.
TEST(SerialStream, ModesAndStickyErrors) {
  CSerialStream stream;
  std::uint8_t byte = 1;
  EXPECT_EQ(stream.Write(&byte, 1), 60u) << "not open";
  EXPECT_EQ(stream.GetError(), 60u);
  // Mode 3 is refused, and the stream stays without a mode instead of half open.
  EXPECT_EQ(stream.Open(3, 0), 60u);
  EXPECT_EQ(stream.GetMode(), CSerialStream::modeNone);

  ASSERT_EQ(stream.Open(CSerialStream::modeStore, 1234), 0u);
  EXPECT_EQ(stream.GetError(), 0u) << "opening resets the error";
  EXPECT_EQ(stream.GetUserValue(), 1234ul);
  EXPECT_EQ(stream.Write(&byte, 1), 0u);
  // A null pointer or a length of zero is reported to the caller alone: the stored error stays 0
  // and the count stays at the one byte already written.
  EXPECT_EQ(stream.Write(nullptr, 1), 30u);
  EXPECT_EQ(stream.Write(&byte, 0), 30u);
  EXPECT_EQ(stream.GetError(), 0u) << "a bad argument is no stream error";
  EXPECT_EQ(stream.GetCount(), 1u);
  EXPECT_EQ(stream.Read(&byte, 1), 60u) << "reading a store stream";
  EXPECT_EQ(stream.GetError(), 60u);
  // The write itself would be allowed in this mode. It is refused because the failed read left an
  // error behind, and the recorded 60 is what Serialize returns below.
  EXPECT_EQ(stream.Write(&byte, 1), 30u) << "errors stick";
  EXPECT_EQ(stream.GetCount(), 1u);

  CVariant v;
  v.SetLong(1);
  EXPECT_EQ(v.Serialize(stream), 60u) << "Serialize gives the stream's error code";
  stream.Close();
  EXPECT_EQ(stream.GetError(), 0u);
  EXPECT_EQ(stream.GetCount(), 0u);
  // Close cleared the error and the count but also ended the mode, so this is a fresh 60 and not
  // the old one.
  EXPECT_EQ(v.Serialize(stream), 60u);
}

TEST(SerialStream, TypedValuesRoundTrip) {
  CMemoryStream stream;
  ASSERT_EQ(stream.Open(CSerialStream::modeStore, 0), 0u);
  stream.WriteByte(0xAB);
  stream.WriteWord(0x1234);
  stream.WriteDWORD(0x89ABCDEF);
  stream.WriteQWORD(0x1122334455667788ull);
  stream.WriteString("short");
  const std::string longText(70000, 'L');
  stream.WriteString(longText.c_str());
  stream.WriteString(nullptr);
  ASSERT_EQ(stream.GetError(), 0u);
  // The 21 bytes are 1 + 2 + 4 + 8 for the numbers, lowest byte first, then one length byte and
  // the five characters of "short".
  const Bytes head(stream.GetData(), stream.GetData() + 21);
  EXPECT_EQ(head, (Bytes{0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 5,
                         's', 'h', 'o', 'r', 't'}));
  // The long string takes five bytes before its 70000 characters: the marker 0xFF and a four-byte
  // length. The null string takes a single byte, a length of zero, for 70027 bytes in all.
  EXPECT_EQ(stream.GetSize(), 21u + 5 + 70000 + 1);

  ASSERT_EQ(stream.Open(CSerialStream::modeLoad, 0), 0u);  // reads back what it stored
  std::uint8_t b = 0;
  std::uint16_t w = 0;
  std::uint32_t d = 0;
  std::uint64_t q = 0;
  // s3 starts with text so that reading the empty string is seen to replace it.
  CStr s1, s2, s3("old");
  EXPECT_EQ(stream.ReadByte(b), 0u);
  EXPECT_EQ(stream.ReadWord(w), 0u);
  EXPECT_EQ(stream.ReadDWORD(d), 0u);
  EXPECT_EQ(stream.ReadQWORD(q), 0u);
  EXPECT_EQ(stream.ReadString(s1), 0u);
  EXPECT_EQ(stream.ReadString(s2), 0u);
  EXPECT_EQ(stream.ReadString(s3), 0u);
  EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(w, 0x1234);
  EXPECT_EQ(d, 0x89ABCDEFu);
  EXPECT_EQ(q, 0x1122334455667788ull);
  EXPECT_EQ(s1, "short");
  EXPECT_EQ(s2.GetLength(), 70000);
  EXPECT_EQ(s3, "");
  EXPECT_EQ(stream.GetRemaining(), 0u);
  EXPECT_EQ(stream.ReadByte(b), 30u) << "reading past the end";
  EXPECT_EQ(stream.GetError(), 30u);

  // The marker 0xFF announces a four-byte length, here 16, but a single character follows. The
  // read must fail without touching the caller's string.
  const Bytes claimsTooMuch = {0xFF, 0x10, 0, 0, 0, 'a'};
  ASSERT_EQ(stream.OpenForLoad(claimsTooMuch.data(), claimsTooMuch.size()), 0u);
  CStr text("kept");
  EXPECT_EQ(stream.ReadString(text), 30u);
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(stream.OpenForLoad(nullptr, 4), 30u);
}

TEST(SerialStream, SizeStreamCountsWhatAMemoryStreamStores) {
  CVariantContainer c;
  // Lengths from 0 to 299 go beyond what one length byte can express, so short and long strings
  // are both counted. The nested container below adds a further level.
  for (int i = 0; i < 300; ++i) {
    c.SetString(static_cast<unsigned short>(i), std::string(static_cast<std::size_t>(i), 'x').c_str(), 0);
  }
  CVariantContainer inner;
  inner.SetDWORD(1, 1, 0);
  c.SetItem(1000, inner, 0);
  CSizeStream size;
  EXPECT_EQ(size.GetMode(), CSerialStream::modeStore);
  ASSERT_EQ(c.Serialize(size), 0u);
  EXPECT_EQ(size.GetCount(), StoreBytes(c).size());
  // A size stream has no end to measure against, so it reports the special value instead of a
  // number of bytes left.
  EXPECT_EQ(size.GetRemaining(), CSerialStream::kUnknownRemaining);
}

TEST(SerialStream, AMemoryStreamReopensAlikeThroughEitherType) {
  // Reopening must forget the old bytes (store) or start at the stored ones (load), whether the
  // caller holds the derived stream or only its base.
  using Reopen = unsigned int (*)(CMemoryStream&, int);
  // Lambdas without captures convert to the plain function pointer. The second one calls through a
  // base reference, which would show a difference if the base's Open left the memory stream's own
  // state alone.
  const struct {
    const char* name;
    Reopen reopen;
  } ways[] = {
      {"as CMemoryStream", [](CMemoryStream& s, int mode) { return s.Open(mode, 0); }},
      {"as CSerialStream", [](CMemoryStream& s, int mode) { return static_cast<CSerialStream&>(s).Open(mode, 0); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    CMemoryStream stream;
    ASSERT_EQ(stream.Open(CSerialStream::modeStore, 0), 0u);
    ASSERT_EQ(stream.WriteString("old bytes"), 0u);
    ASSERT_EQ(way.reopen(stream, CSerialStream::modeStore), 0u);
    EXPECT_EQ(stream.GetSize(), 0u);
    ASSERT_EQ(stream.WriteDWORD(0x01020304), 0u);
    EXPECT_EQ(stream.GetSize(), 4u);
    ASSERT_EQ(way.reopen(stream, CSerialStream::modeLoad), 0u);
    EXPECT_EQ(stream.GetRemaining(), 4u);
    std::uint32_t value = 0;
    EXPECT_EQ(stream.ReadDWORD(value), 0u);
    EXPECT_EQ(value, 0x01020304u);
  }
}

// Falls back to /tmp when HOME is not set. An empty name gives a path ending in a slash, which the
// file test uses to name a folder.
std::string TempPath(const char* name) {
  const char* dir = std::getenv("HOME");
  return std::string(dir != nullptr ? dir : "/tmp") + "/" + name;
}

TEST(SerialStream, FileStreamStoresAndLoads) {
  const std::string path = TempPath("variant-file-stream.bin");
  CVariantContainer c;
  c.SetString(1, "file", 0);
  CVariant big;
  big.AllocBinary(300000);
  c.SetItem(2, big, 0);
  {
    CFileStream out;
    ASSERT_EQ(out.OpenFile(path.c_str(), CSerialStream::modeStore, 0), 0u);
    ASSERT_EQ(c.Serialize(out), 0u);
    // Flush returns a write error that the destructor would have no way to report.
    EXPECT_EQ(out.Flush(), 0u);
  }  // closed by the destructor
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(static_cast<std::size_t>(info.st_size), StoreBytes(c).size());

  CFileStream in;
  ASSERT_EQ(in.OpenFile(path.c_str(), CSerialStream::modeLoad, 0), 0u);
  EXPECT_EQ(in.GetRemaining(), static_cast<std::uint64_t>(info.st_size));
  CVariantContainer loaded;
  ASSERT_EQ(loaded.Serialize(in), 0u);
  EXPECT_EQ(loaded.GetString(1, ""), "file");
  EXPECT_EQ(loaded.GetItem(2).GetLength(), 300000u);
  EXPECT_EQ(in.GetRemaining(), 0u);
  in.Close();

  // The file cut short: a clean error.
  ASSERT_EQ(::truncate(path.c_str(), 100), 0);
  ASSERT_EQ(in.OpenFile(path.c_str(), CSerialStream::modeLoad, 0), 0u);
  // The container still holds the two items of the earlier load. The failed load must leave it
  // empty, not with old items or with half of the new ones.
  EXPECT_EQ(loaded.Serialize(in), 30u);
  EXPECT_EQ(loaded.GetCount(), 0);

  EXPECT_EQ(in.OpenFile(TempPath("no-such-dir/x").c_str(), CSerialStream::modeLoad, 0), 204u);
  EXPECT_EQ(in.OpenFile(TempPath("").c_str(), CSerialStream::modeLoad, 0), 204u) << "a folder";
  EXPECT_EQ(in.OpenFile("", CSerialStream::modeLoad, 0), 30u);
  // The file exists and could be opened, so the 60 comes from the mode 0 alone, and the stream
  // stays without a mode.
  EXPECT_EQ(in.OpenFile(path.c_str(), 0, 0), 60u);
  EXPECT_EQ(in.GetMode(), CSerialStream::modeNone);
  std::remove(path.c_str());
}

}  // namespace

// The binary record format of variants, and loading of damaged or hostile streams.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "VariantTestSupport.h"
#include "corvella/CSizeStream.h"
#include "corvella/CVariantContainer.h"
#include "corvella/Status.h"

namespace {

// The 300 letters exceed the 254 characters that one length byte can hold, so this text exercises
// the long form of the length prefix. The last letter, at index 299, is 'n', since 299 % 26 is 13.
std::string Text300() {
  std::string text;
  for (int i = 0; i < 300; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

// Each fixture goes through two checks. Its bytes are loaded and stored again, which must
// reproduce them, and where make is given, a value built with the setters must store to those same
// bytes. The second check catches a load and a store that are wrong in the same way.
TEST(VariantStream, ByteExamplesStoreExactly) {
  struct Case {
    const char* fixture;
    CVariant (*make)();  // null: the value can only come from a stream
  };
  const Case cases[] = {
      {"variant-byte.hex", [] { CVariant v; v.SetByte(0x2A); v.SetTag(7); return v; }},
      {"variant-string-300.hex", [] { CVariant v; v.SetString(Text300().c_str()); return v; }},
      {"variant-container.hex",
       [] {
         CVariantContainer list;
         // The first argument becomes the tag of the element, so this list holds a byte tagged 7
         // and a DWORD tagged 8. The tag of the list itself is set separately below.
         list.SetByte(7, 0x2A, 0);
         list.SetDWORD(8, 0x11223344, 0);
         list.SetTag(1);
         return CVariant(list);
       }},
      {"variant-short-string.hex", [] { CVariant v; v.SetString("Hi!"); v.SetTag(200); return v; }},
      {"variant-qword.hex", [] { CVariant v; v.SetQWord(0x0102030405060708ull); v.SetTag(9); return v; }},
      {"variant-binary.hex", [] { CVariant v; v.SetBinary("\x00\xFF\x10", 3); v.SetTag(5); return v; }},
      {"variant-long2.hex", nullptr},
      {"variant-unknown-type.hex", nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.fixture);
    const Bytes expected = LoadHexFixture(test.fixture);
    CVariant loaded;
    std::uint64_t consumed = 0;
    // A failed ASSERT leaves the whole test, not just this round, so the fixtures after it are not
    // tried.
    ASSERT_EQ(LoadBytes(loaded, expected, &consumed), 0u);
    EXPECT_EQ(consumed, expected.size());
    EXPECT_EQ(StoreBytes(loaded), expected) << "loading and storing again gives the same bytes";
    if (test.make == nullptr) continue;

    CVariant value = test.make();
    EXPECT_EQ(StoreBytes(value), expected);
    // CSizeStream takes the same Serialize call as a real store, so the measured length comes from
    // the code that writes the record.
    CSizeStream size;
    EXPECT_EQ(value.Serialize(size), 0u);
    EXPECT_EQ(size.GetCount(), expected.size()) << "measuring gives the stored length";
    EXPECT_EQ(loaded.GetType(), value.GetType());
    EXPECT_EQ(loaded.GetTag(), value.GetTag());
  }

  // A type the library does not know still loads: its number, its tag and its raw payload are
  // kept, which is what lets the loop above store it back unchanged.
  CVariant unknown;
  ASSERT_EQ(LoadBytes(unknown, LoadHexFixture("variant-unknown-type.hex")), 0u);
  EXPECT_EQ(unknown.GetType(), 500);
  EXPECT_EQ(unknown.GetTag(), 4);
  ASSERT_EQ(unknown.GetLength(), 2u);
  EXPECT_EQ(std::memcmp(unknown.GetData(), "\xAB\xCD", 2), 0);
}

TEST(VariantStream, LoadedValuesMatchTheExamples) {
  CVariant v;
  ASSERT_EQ(LoadBytes(v, LoadHexFixture("variant-string-300.hex")), 0u);
  EXPECT_EQ(v.GetType(), CVT_STRING);
  EXPECT_EQ(v.GetLength(), 301u);
  EXPECT_EQ(std::string(v.GetString()), Text300());

  CVariantContainer c;
  ASSERT_EQ(LoadBytes(c, LoadHexFixture("variant-container.hex")), 0u);
  EXPECT_EQ(c.GetTag(), 1);
  ASSERT_EQ(c.GetCount(), 2);
  EXPECT_EQ(c.GetByte(7, 0), 0x2A);
  EXPECT_EQ(c.GetDWORD(8, 0), 0x11223344u);

  // CVT_LONG2 comes from the stream here, not from a setter. GetLong and a container's GetDWORD
  // read it like a plain long, yet a copy keeps the type number, so storing does not turn it into
  // CVT_LONG.
  CVariant long2;
  ASSERT_EQ(LoadBytes(long2, LoadHexFixture("variant-long2.hex")), 0u);
  EXPECT_EQ(long2.GetType(), CVT_LONG2);
  EXPECT_EQ(long2.GetLong(), 0x12345678u);
  CVariant copy(long2);
  EXPECT_EQ(copy.GetType(), CVT_LONG2);
  EXPECT_EQ(copy.GetLong(), 0x12345678u);
  CVariantContainer holder;
  holder.SetItem(3, copy, 1);
  EXPECT_EQ(holder.GetDWORD(3, 0), 0x12345678u);

  CVariant q;
  ASSERT_EQ(LoadBytes(q, LoadHexFixture("variant-qword.hex")), 0u);
  EXPECT_EQ(q.GetQWord(), 0x0102030405060708ull);
}

TEST(VariantStream, OtherTypesAndEdgesOfTheCountedString) {
  struct Case {
    const char* name;
    std::size_t textLength;  // for strings
    Bytes prefix;            // header and length prefix expected
  };
  // The payload size in the header counts the length prefix plus the text, without a NUL. For 254
  // characters it is 1 + 254 = 0xFF; for 255 it is 5 + 255 = 260, written 0x04, 1. A first byte of
  // 0xFF announces a four-byte length, so 255 itself no longer fits the short form.
  const Case cases[] = {
      {"empty text", 0, {0x6E, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"254 characters: one length byte", 254, {0x6E, 0, 0, 0, 0xFF, 0, 0, 0, 0xFE}},
      {"255 characters: 0xFF and four bytes", 255, {0x6E, 0, 0, 0, 0x04, 1, 0, 0, 0xFF, 0xFF, 0, 0, 0}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    CVariant v;
    v.SetString(std::string(test.textLength, 'x').c_str());
    const Bytes bytes = StoreBytes(v);
    ASSERT_EQ(bytes.size(), test.prefix.size() + test.textLength);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(test.prefix.size())), test.prefix);
    CVariant back;
    ASSERT_EQ(LoadBytes(back, bytes), 0u);
    // The NUL is not in the stream; loading adds it, and GetLength counts it.
    EXPECT_EQ(back.GetLength(), test.textLength + 1);
  }

  // A null text stores exactly like an empty one, so the difference is lost in a round trip:
  // before storing the length is 0, after loading it is 1.
  CVariant nullText;
  nullText.SetString(nullptr);
  EXPECT_EQ(StoreBytes(nullText), (Bytes{0x6E, 0, 0, 0, 1, 0, 0, 0, 0}));

  CVariant word, empty, reference;
  word.SetWord(0x1234);
  // Numbers are little-endian, low byte first, in the header as well as in the payload.
  EXPECT_EQ(StoreBytes(word), (Bytes{20, 0, 0, 0, 2, 0, 0, 0, 0x34, 0x12}));
  empty.SetTag(3);
  EXPECT_EQ(StoreBytes(empty), (Bytes{0, 0, 3, 0, 0, 0, 0, 0}));
  static const char data[] = "borrowed";
  // Only the type and tag of a reference are written. Its pointer means nothing to whoever loads
  // the record, so the size is 0 despite the 9 bytes of data, and the loaded reference points to
  // null.
  reference.SetReference(data, sizeof data);
  EXPECT_EQ(StoreBytes(reference), (Bytes{100, 0, 0, 0, 0, 0, 0, 0}));
  CVariant loadedReference;
  ASSERT_EQ(LoadBytes(loadedReference, StoreBytes(reference)), 0u);
  EXPECT_EQ(loadedReference.GetType(), CVT_REFERENCE);
  EXPECT_EQ(loadedReference.GetData(), nullptr);

  // A text ends at its first NUL on load; the length follows the text.
  Bytes withNul = Concat(RecordHeader(CVT_STRING, 0, 4), {3, 'a', 0, 'b'});
  // The payload is 4 bytes: the length 3 and the text 'a', NUL, 'b'. Loading keeps "a", so
  // GetLength is 1 + 1 = 2, not 4.
  CVariant cut;
  ASSERT_EQ(LoadBytes(cut, withNul), 0u);
  EXPECT_STREQ(cut.GetString(), "a");
  EXPECT_EQ(cut.GetLength(), 2u);
}

// A container of every kind of value, two levels deep.
CVariantContainer MixedContainer() {
  CVariantContainer inner;
  inner.SetString(1, "inner text", 0);
  inner.SetDWORD(2, 7, 0);
  CVariantContainer c;
  c.SetByte(1, 1, 0);
  // 400 characters need the five-byte length prefix, so the truncation test also cuts a record in
  // the middle of that prefix.
  c.SetString(2, std::string(400, 'q').c_str(), 0);
  CVariant binary;
  binary.SetBinary("\x01\x02\x03\x04\x05", 5);
  c.SetItem(3, binary, 0);
  c.SetItem(4, inner, 0);
  CVariant q;
  q.SetQWord(0xFFFFFFFF00000001ull);
  c.SetItem(5, q, 0);
  c.SetItem(6, CVariant(), 0);
  return c;
}

// Every length from 0 to one byte short of the full record is tried, so the cut falls in headers,
// counts, prefixes and payloads at both levels. Elements read before the cut must not survive.
TEST(VariantStream, EveryTruncationFailsWithAnEmptyVariant) {
  CVariantContainer source = MixedContainer();
  const Bytes bytes = StoreBytes(source);
  ASSERT_FALSE(bytes.empty());
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    CVariant plain;
    // The old value is there to show that a failed load discards it. A plain variant turns empty,
    // while a container object below stays a container with no elements.
    plain.SetString("previous value");
    ASSERT_EQ(LoadBytes(plain, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(length))), 30u);
    EXPECT_EQ(plain.GetType(), CVT_EMPTY);
    CVariantContainer container;
    container.SetDWORD(1, 1, 0);
    ASSERT_EQ(LoadBytes(container, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(length))), 30u);
    EXPECT_EQ(container.GetCount(), 0);
    EXPECT_EQ(container.GetType(), CVT_CONTAINER);
  }
  // The uncut record must load, or the failures above would prove nothing about the cuts.
  CVariantContainer whole;
  ASSERT_EQ(LoadBytes(whole, bytes), 0u);
  EXPECT_EQ(StoreBytes(whole), bytes);
}

// levels containers, each holding the next; the innermost is empty.
Bytes Nested(int levels) {
  Bytes bytes = Concat(RecordHeader(CVT_CONTAINER, 0, 4), {0, 0, 0, 0});
  // The innermost container is level 1, hence the start at 1. Each wrapper adds an 8-byte header
  // and a 4-byte count of 1, and its size covers the count and the whole inner record. So
  // Nested(2) is 24 bytes, with 16 as its outer size.
  for (int i = 1; i < levels; ++i) {
    bytes = Concat(Concat(RecordHeader(CVT_CONTAINER, 0, static_cast<std::uint32_t>(4 + bytes.size())), {1, 0, 0, 0}), bytes);
  }
  return bytes;
}

TEST(VariantStream, MalformedRecordsAreRefused) {
  const Bytes deep = Nested(65);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Several sizes miss by little. The string of size 3 claims 3 characters but needs 1 + 3 = 4
  // bytes. The long element takes 8 + 4 bytes, which with the count makes 16, not 13. The byte
  // element ends at 4 + 9 = 13, leaving one byte of the declared 14 unused.
  const Case cases[] = {
      {"nothing", {}},
      {"garbage", {0xDE, 0xAD, 0xBE, 0xEF, 0x13}},
      {"4 GB binary in a 10-byte stream", Concat(RecordHeader(CVT_BINARY, 0, 0xFFFFFFFF), {1, 2})},
      {"4 GB unknown type", Concat(RecordHeader(999, 0, 0xFFFFFFF0), {1, 2})},
      {"byte with size 2", Concat(RecordHeader(CVT_BYTE, 0, 2), {1, 2})},
      {"long with size 1", Concat(RecordHeader(CVT_LONG, 0, 1), {1})},
      {"empty with a payload", Concat(RecordHeader(CVT_EMPTY, 0, 1), {1})},
      {"reference with a payload", Concat(RecordHeader(CVT_REFERENCE, 0, 4), {1, 2, 3, 4})},
      {"string size disagrees with its length", Concat(RecordHeader(CVT_STRING, 0, 3), {3, 'a', 'b'})},
      {"string size 0", RecordHeader(CVT_STRING, 0, 0)},
      {"string of 4 GB", Concat(RecordHeader(CVT_STRING, 0, 5), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"container without count", RecordHeader(CVT_CONTAINER, 0, 0)},
      {"container count beyond its size", Concat(RecordHeader(CVT_CONTAINER, 0, 12), {0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"element larger than its container",
       Concat(Concat(RecordHeader(CVT_CONTAINER, 0, 13), {1, 0, 0, 0}), Concat(RecordHeader(CVT_LONG, 0, 4), {1, 2, 3, 4}))},
      {"container size larger than its elements",
       Concat(Concat(RecordHeader(CVT_CONTAINER, 0, 14), {1, 0, 0, 0}), Concat(RecordHeader(CVT_BYTE, 0, 1), {1, 9}))},
      {"65 nested containers", deep},
      {"file object without a base path", Concat(RecordHeader(CVT_FILEOBJECT, 0, 12), Concat(RecordHeader(CVT_CONTAINER, 0, 4), {0, 0, 0, 0}))},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    CVariant v;
    // Both value and tag start nonzero so that the checks below can tell a reset from a variant
    // that was left untouched.
    v.SetLong(5);
    v.SetTag(5);
    const unsigned int result = LoadBytes(v, test.bytes);
    EXPECT_NE(result, 0u);
    EXPECT_TRUE(result == 30 || result == 221) << result;
    EXPECT_EQ(v.GetType(), CVT_EMPTY);
    EXPECT_EQ(v.GetTag(), 0);
  }

  // One level less loads.
  const Bytes allowed = Nested(64);
  CVariant v;
  EXPECT_EQ(LoadBytes(v, allowed), 0u);
  EXPECT_EQ(StoreBytes(v), allowed);

  // A container object refuses a record of another type.
  CVariantContainer c;
  EXPECT_EQ(LoadBytes(c, LoadHexFixture("variant-byte.hex")), 30u);
  EXPECT_EQ(c.GetType(), CVT_CONTAINER);
}

// The limit holds in both directions: a value nested too deeply is refused when stored, instead of
// producing bytes that no load would accept.
TEST(VariantStream, StoringRefusesWhatCouldNotBeLoaded) {
  CVariant deep;
  deep.SetType(CVT_CONTAINER);
  // deep is already one container, so 64 wrappings make 65 levels, one more than the 64 that load.
  for (int i = 0; i < 64; ++i) {
    CVariant outer;
    outer.SetType(CVT_CONTAINER);
    CVariantContainer view;
    // The view works on outer's own list, so the element added here is still in outer after
    // Detach, when outer is copied back into deep.
    view.Attach(outer);
    view.SetItem(0, deep, 0);
    view.Detach();
    deep = outer;
  }
  unsigned int result = 0;
  EXPECT_TRUE(StoreBytes(deep, &result).empty());
  EXPECT_EQ(result, 51u);
}

// A stream that cannot tell where it ends, fed from a byte vector.
class CUnboundedStream : public CSerialStream {
 public:
  explicit CUnboundedStream(Bytes bytes) : m_bytes(std::move(bytes)) { Open(modeLoad, 0); }
  unsigned int Read(void* buffer, std::size_t n) override {
    const unsigned int result = CheckRead(buffer, n);
    if (result != 0) return result;
    // m_pos never exceeds the size, so the subtraction cannot wrap, whereas m_pos + n could for a
    // huge n. A short read copies nothing and reports 30, the code the truncation test expects.
    if (n > m_bytes.size() - m_pos) return SetError(30);
    std::memcpy(buffer, m_bytes.data() + m_pos, n);
    m_pos += n;
    largestRead = std::max(largestRead, n);
    AddCount(n);
    return 0;
  }
  std::size_t largestRead = 0;

 private:
  Bytes m_bytes;
  std::size_t m_pos = 0;
};

TEST(VariantStream, StreamsWithoutAKnownEndReadInBoundedPieces) {
  CVariant v;
  CUnboundedStream huge(Concat(RecordHeader(CVT_BINARY, 0, 0xFFFFFFFF), Bytes(100, 7)));
  EXPECT_EQ(v.Serialize(huge), 30u);
  EXPECT_EQ(v.GetType(), CVT_EMPTY);
  EXPECT_LE(huge.largestRead, 65536u);

  // The count claims 0x1FFFFFFF elements, but the stream ends right after it. The same v is used
  // again after its failed load.
  CUnboundedStream manyElements(Concat(RecordHeader(CVT_CONTAINER, 0, 0xFFFFFFF0), {0xFF, 0xFF, 0xFF, 0x1F}));
  EXPECT_EQ(v.Serialize(manyElements), 30u);

  // The counterpart to the refusals: a large but valid record, with thousands of elements and one
  // payload of 200000 bytes, must load completely from a stream that cannot tell its end.
  CVariantContainer source = MixedContainer();
  for (int i = 0; i < 5000; ++i) source.SetDWORD(static_cast<unsigned short>(i), static_cast<unsigned>(i), 0);
  CVariant big;
  big.AllocBinary(200000);
  source.SetItem(9, big, 0);
  const Bytes bytes = StoreBytes(source);
  CUnboundedStream fine(bytes);
  CVariantContainer loaded;
  ASSERT_EQ(loaded.Serialize(fine), 0u);
  EXPECT_EQ(StoreBytes(loaded), bytes);
}

}  // namespace

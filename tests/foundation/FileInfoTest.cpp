/*
 * Checks that file attributes and times pass correctly between the file system and a container of
 * tagged items. The tests prepare a file with system calls, run GetFileInfo or SetFileInfo, and
 * compare the container with the mode bits, the timestamps and the extended attribute
 * user.DOSATTRIB. Times travel as 8-byte binary items, which SetTime and GetTime pack and unpack.
 * Read-only lives in the owner's write bit, a leading dot in the name means hidden, and the
 * remaining attributes are kept as bits in the extended attribute.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "FileTestFolder.h"
#include "corvella/CVariantContainer.h"
#include "corvella/FileUtils.h"
#include "corvella/Status.h"

namespace {

// 2001-09-09 01:46:40 UTC (Unix time 1,000,000,000) as FILETIME, and 1970-01-01.
constexpr std::uint64_t kBillionSeconds = 126444736000000000ull;
// A unit is 100 nanoseconds: the two constants differ by 10,000,000,000,000,000, which is
// 1,000,000,000 seconds times 10,000,000 units.
constexpr std::uint64_t kUnixEpoch = 116444736000000000ull;

// Stores the lowest byte first, whatever the machine's byte order: 0x0102 becomes 02 01 followed
// by six zeros.
void SetTime(CVariantContainer* info, unsigned short tag, std::uint64_t fileTime) {
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(fileTime >> (8 * i));
  CVariant item;
  item.SetBinary(bytes, 8);
  info->SetItem(tag, item, 1);
}

// Returns 0 for a missing item, a wrong type or a wrong length, a value no test expects as a time.
// The loop starts at the last byte because the highest one is stored there.
std::uint64_t GetTime(const CVariantContainer& info, unsigned short tag) {
  const int index = info.FindIndex(tag);
  if (index < 0) return 0;
  const CVariant* item = info.GetAt(index);
  if (item->GetType() != CVT_BINARY || item->GetLength() != 8) return 0;
  const auto* bytes = static_cast<const unsigned char*>(item->GetData());
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

std::string StoredAttribute(const std::string& path) {
  char value[64];
  // getxattr adds no ending zero, so the returned size sets the string's length.
  const ssize_t size = ::getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
  return size < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(size));
}

mode_t Mode(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

class FileInfoTest : public FileTestFolder {};

TEST_F(FileInfoTest, PlainFileHasTimesAndNoAttributes) {
  const std::string file = Write("plain.txt", "x");
  // The order is access time, then write time. 123456700 nanoseconds are 1234567 units of 100, the
  // amount added to the expected write time below.
  const timespec times[2] = {{1000000000, 0}, {1000000000, 123456700}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  ::chmod(file.c_str(), 0644);

  CVariantContainer info;
  ASSERT_EQ(GetFileInfo(("C:" + file).c_str(), &info), RESULT_OK);
  for (unsigned short tag : {FILEINFO_SYSTEM, FILEINFO_READONLY, FILEINFO_ARCHIVE, FILEINFO_HIDDEN}) {
    EXPECT_EQ(info.FindIndex(tag), -1) << tag;
  }
  EXPECT_EQ(GetTime(info, FILEINFO_ACCESS_TIME), kBillionSeconds);
  EXPECT_EQ(GetTime(info, FILEINFO_WRITE_TIME), kBillionSeconds + 1234567);
  EXPECT_GT(GetTime(info, FILEINFO_CREATION_TIME), kUnixEpoch);
  EXPECT_EQ(info.GetCount(), 3);
}

TEST_F(FileInfoTest, FoldersAndDotNamesAndReadOnlyComeFromTheFileSystem) {
  const std::string folder = MakeFolder(".config");
  const std::string file = Write("locked", "x");
  ::chmod(file.c_str(), 0444);

  CVariantContainer folderInfo;
  ASSERT_EQ(GetFileInfo((folder + "/").c_str(), &folderInfo), RESULT_OK);
  EXPECT_EQ(folderInfo.GetByte(FILEINFO_HIDDEN, 0), 1);
  EXPECT_EQ(folderInfo.FindIndex(FILEINFO_WRITE_TIME), -1) << "folders carry no times";
  EXPECT_EQ(folderInfo.GetCount(), 1);

  CVariantContainer fileInfo;
  ASSERT_EQ(GetFileInfo(file.c_str(), &fileInfo), RESULT_OK);
  EXPECT_EQ(fileInfo.GetByte(FILEINFO_READONLY, 0), 1);
  EXPECT_EQ(fileInfo.FindIndex(FILEINFO_HIDDEN), -1);
}

TEST_F(FileInfoTest, SetFileInfoStoresAttributesAndTimesAndGetFileInfoReadsThemBack) {
  const std::string file = Write("data.bin", "x");
  ::chmod(file.c_str(), 0664);
  CVariantContainer wanted;
  for (unsigned short tag : {FILEINFO_SYSTEM, FILEINFO_READONLY, FILEINFO_ARCHIVE, FILEINFO_HIDDEN}) {
    wanted.SetByte(tag, 1, 1);
  }
  // Five units after the epoch are 500 nanoseconds, and the seven units of the write time are 700,
  // as the stat checks below expect.
  SetTime(&wanted, FILEINFO_ACCESS_TIME, kUnixEpoch + 5);
  SetTime(&wanted, FILEINFO_WRITE_TIME, kBillionSeconds + 7);
  SetTime(&wanted, FILEINFO_CREATION_TIME, kUnixEpoch);
  ASSERT_EQ(SetFileInfo(file.c_str(), &wanted), RESULT_OK);

  // 0x26 is 0x20 + 0x4 + 0x2, for archive, system and hidden. Read-only is not among the bits; it
  // turns mode 0664 into 0464.
  EXPECT_EQ(StoredAttribute(file), "0x26");
  EXPECT_EQ(Mode(file) & 0777, 0464u) << "only the owner's write bit changes";
  struct stat info;
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_atim.tv_sec, 0);
  EXPECT_EQ(info.st_atim.tv_nsec, 500);
  EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(info.st_mtim.tv_nsec, 700);

  CVariantContainer read;
  ASSERT_EQ(GetFileInfo(file.c_str(), &read), RESULT_OK);
  for (unsigned short tag : {FILEINFO_SYSTEM, FILEINFO_READONLY, FILEINFO_ARCHIVE, FILEINFO_HIDDEN}) {
    EXPECT_EQ(read.GetByte(tag, 0), 1) << tag;
  }
  EXPECT_EQ(GetTime(read, FILEINFO_WRITE_TIME), kBillionSeconds + 7);

  // Without attribute items every attribute is cleared; the times stay.
  CVariantContainer none;
  ASSERT_EQ(SetFileInfo(file.c_str(), &none), RESULT_OK);
  EXPECT_EQ(StoredAttribute(file), "<none>");
  EXPECT_EQ(Mode(file) & 0777, 0664u);
  // The container is reused with the four items from the first read still at 1, so items left
  // untouched would show.
  ASSERT_EQ(GetFileInfo(file.c_str(), &read), RESULT_OK);
  for (unsigned short tag : {FILEINFO_SYSTEM, FILEINFO_READONLY, FILEINFO_ARCHIVE, FILEINFO_HIDDEN}) {
    EXPECT_EQ(read.GetByte(tag, 0), 0) << "a stale item is reset: " << tag;
  }
  EXPECT_EQ(GetTime(read, FILEINFO_WRITE_TIME), kBillionSeconds + 7);
}

TEST_F(FileInfoTest, StoredAttributeKeepsBitsOfOtherProgramsAndDotNamesStayHidden) {
  const std::string file = Write(".profile", "x");
  ASSERT_EQ(::setxattr(file.c_str(), "user.DOSATTRIB", "0x80", 4, 0), 0);
  CVariantContainer wanted;
  wanted.SetByte(FILEINFO_ARCHIVE, 1, 1);
  wanted.SetByte(FILEINFO_HIDDEN, 1, 1);
  ASSERT_EQ(SetFileInfo(file.c_str(), &wanted), RESULT_OK);
  // 0x80 was there before and archive adds 0x20, giving 0xa0. The hidden bit 0x2 is not stored.
  EXPECT_EQ(StoredAttribute(file), "0xa0") << "the name hides it already";

  CVariantContainer none;
  ASSERT_EQ(SetFileInfo(file.c_str(), &none), RESULT_OK);
  // Clearing removes 0x20 only. The attribute itself stays because 0x80 remains, unlike in the
  // test above, where no bit was left and it disappeared.
  EXPECT_EQ(StoredAttribute(file), "0x80");
  CVariantContainer read;
  ASSERT_EQ(GetFileInfo(file.c_str(), &read), RESULT_OK);
  EXPECT_EQ(read.GetByte(FILEINFO_HIDDEN, 0), 1);
  EXPECT_EQ(read.FindIndex(FILEINFO_ARCHIVE), -1);
}

TEST_F(FileInfoTest, BadInputChangesNothing) {
  const std::string file = Write("file", "x");
  ::chmod(file.c_str(), 0644);
  CVariantContainer container;
  EXPECT_EQ(GetFileInfo(Path("missing").c_str(), &container), RESULT_SYSTEM_ERROR);
  EXPECT_EQ(GetFileInfo("", &container), RESULT_SYSTEM_ERROR);
  EXPECT_EQ(GetFileInfo(nullptr, &container), RESULT_SYSTEM_ERROR);
  EXPECT_EQ(container.GetCount(), 0);
  EXPECT_EQ(GetFileInfo(file.c_str(), nullptr), RESULT_MISSING_ARGUMENT);
  EXPECT_EQ(SetFileInfo(file.c_str(), nullptr), RESULT_MISSING_ARGUMENT);
  EXPECT_EQ(SetFileInfo(Path("missing").c_str(), &container), RESULT_SYSTEM_ERROR);

  CVariant shortTime;
  shortTime.SetBinary("1234", 4);
  CVariant textTime;
  textTime.SetString("yesterday");
  // The read-only item is valid, so an unchanged mode of 0644 shows that the time is checked
  // before anything is applied.
  for (const CVariant* bad : {&shortTime, &textTime}) {
    CVariantContainer wanted;
    wanted.SetByte(FILEINFO_READONLY, 1, 1);
    wanted.SetItem(FILEINFO_WRITE_TIME, *bad, 1);
    EXPECT_EQ(SetFileInfo(file.c_str(), &wanted), RESULT_OUT_OF_RANGE);
    EXPECT_EQ(Mode(file) & 0777, 0644u);
  }
  CVariantContainer beyond;
  // This item has the right type and length, so the refusal comes from its value.
  SetTime(&beyond, FILEINFO_ACCESS_TIME, 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(SetFileInfo(file.c_str(), &beyond), RESULT_OUT_OF_RANGE);
}

}  // namespace

/*
 * Tests how a file named productid in a given folder overrides the product id passed in. A usable
 * file wins over any given id, its text put in upper case; otherwise the given id comes back. The
 * cases cover odd content, size limits, special files and missing access rights. Each test writes
 * into the folder of the FileTestFolder fixture.
 */
#include "ProductIdFile.h"

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "foundation/FileTestFolder.h"
#include "support/CStrText.h"

namespace {

using ProductIdFile = FileTestFolder;

TEST_F(ProductIdFile, TheFilesTextReplacesAnyIdInUpperCaseAndOtherwiseUnchanged) {
  const struct {
    // A std::string and not a char pointer, since one content holds a NUL byte: its explicit
    // length 10 counts "pal", the NUL and "server".
    std::string content;
    const char* effective;
  } cases[] = {
      {"bsu6", "BSU6"},
      {"bsu6\n", "BSU6\n"},
      {"bsu6\r\n", "BSU6\r\n"},
      {"  Nic5 x ", "  NIC5 X "},
      {"k\xc3\xa4p6", "K\xc3\xa4P6"},                // only ASCII letters change case
      {std::string("pal\0server", 10), "PAL"},  // the text ends at a NUL byte
  };
  const CStr folder(Path().c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effective);
    Write("productid", c.content);
    // The given id plays no part once the file has text, even if it is empty or null.
    for (const char* given : {"COFR6", "", static_cast<const char*>(nullptr)})
      EXPECT_EQ(Text(EffectiveProductID(given, folder)), c.effective);
  }
}

TEST_F(ProductIdFile, WithoutAUsableFileTheGivenIdStays) {
  const CStr folder(Path().c_str());
  EXPECT_EQ(Text(EffectiveProductID("KKP6", folder)), "KKP6");  // no file
  EXPECT_EQ(Text(EffectiveProductID(nullptr, folder)), "");

  Write("productid", "");
  EXPECT_EQ(Text(EffectiveProductID("KKP6", folder)), "KKP6");
  // The text ends at the NUL in front, so it is empty and counts like an empty file.
  Write("productid", std::string("\0bsu6", 5));
  EXPECT_EQ(Text(EffectiveProductID("KKP6", folder)), "KKP6");

  std::filesystem::remove(Path("productid"));
  MakeFolder("productid");
  EXPECT_EQ(Text(EffectiveProductID("KKP6", folder)), "KKP6");
}

TEST_F(ProductIdFile, AnEmptyFolderNeverReadsTheCurrentDirectory) {
  Write("productid", "bsu6");
  const auto previous = std::filesystem::current_path();
  // Makes the file reachable by its bare name. If an empty folder were simply put before the name,
  // "bsu6" would be found here. The old directory is restored before the check.
  std::filesystem::current_path(Path());
  const std::string effective = Text(EffectiveProductID("KKP6", CStr("")));
  std::filesystem::current_path(previous);
  EXPECT_EQ(effective, "KKP6");
}

TEST_F(ProductIdFile, LargeFilesAreReadWholeUpToTheLimitAndIgnoredBeyond) {
  std::string big(10 * 1024 * 1024, 'a');
  // A line break early in the text shows that reading does not stop at the first line.
  big[5] = '\n';
  Write("productid", big);
  const CStr folder(Path().c_str());
  const CStr effective = EffectiveProductID("KKP6", folder);
  // The full 10 MiB must arrive; the last character is checked below to show that the upper-casing
  // reaches the end.
  ASSERT_EQ(effective.GetLength(), static_cast<int>(big.size()));
  EXPECT_EQ(std::string(effective).substr(0, 8), "AAAAA\nAA");
  EXPECT_EQ(static_cast<const char*>(effective)[big.size() - 1], 'A');

  Write("productid", std::string(static_cast<std::size_t>(kMaxProductIdFileSize), 'b'));
  EXPECT_EQ(EffectiveProductID("KKP6", folder).GetLength(), kMaxProductIdFileSize);
  // One byte over the limit drops the file as a whole, it is not cut to size: the given id comes
  // back.
  Write("productid", std::string(static_cast<std::size_t>(kMaxProductIdFileSize) + 1, 'b'));
  EXPECT_EQ(Text(EffectiveProductID("KKP6", folder)), "KKP6");
}

TEST_F(ProductIdFile, SpecialFilesInItsPlaceNeitherHangNorFloodTheReader) {
  const CStr folder(Path().c_str());
  // A named pipe without writer, and a link to an endless device.
  ASSERT_EQ(::mkfifo(Path("productid").c_str(), 0600), 0);
  // Opening a pipe for reading normally blocks until a writer appears. The call therefore runs on
  // a thread of its own, and must be done within ten seconds.
  auto fromPipe = std::async(std::launch::async, [&] { return Text(EffectiveProductID("KKP6", folder)); });
  ASSERT_EQ(fromPipe.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(fromPipe.get(), "KKP6");

  std::filesystem::remove(Path("productid"));
  std::filesystem::create_symlink("/dev/zero", Path("productid"));
  EXPECT_EQ(Text(EffectiveProductID("KKP6", folder)), "KKP6");
  std::filesystem::remove(Path("productid"));
  // Bytes from /dev/zero would give an empty text anyway, because the first one is a NUL. Random
  // bytes do not have that way out, so this case shows that the device is not used as an id.
  std::filesystem::create_symlink("/dev/urandom", Path("productid"));
  EXPECT_EQ(Text(EffectiveProductID("KKP6", folder)), "KKP6");
}

// Checks file access as an ordinary user for one scope, on this thread only: leaving file-system
// uid 0 drops the capabilities that let root read every file.
class ScopedOrdinaryFileAccess {
 public:
  // setfsuid returns the previous id, which the destructor puts back.
  ScopedOrdinaryFileAccess() : m_previous(::setfsuid(65534)) {}
  ~ScopedOrdinaryFileAccess() { ::setfsuid(m_previous); }

 private:
  int m_previous;
};

TEST_F(ProductIdFile, AnUnreadableFileMeansNoOverride) {
  Write("productid", "bsu6");
  std::filesystem::permissions(Path("productid"), std::filesystem::perms::none);
  // Created only after the file is written and its rights removed, as both need the original user.
  // It ends with the test body, before the fixture is torn down.
  ScopedOrdinaryFileAccess ordinary;
  EXPECT_EQ(Text(EffectiveProductID("KKP6", CStr(Path().c_str()))), "KKP6");
}

}  // namespace

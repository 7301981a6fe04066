/*
 * Checks the path and file helpers in two groups. The first runs pure text functions from one
 * table, with no files involved; the second works in a scratch folder and compares results with
 * what the standard library or a system call finds there. Several calls are repeated with a C:
 * path written with backslashes, so the mapping to a system path is covered along with the plain
 * form, while Q: serves as an unmapped drive. Failures are expected as empty strings or result
 * codes, and null arguments are tried too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FileTestFolder.h"
#include "corvella/FileUtils.h"
#include "corvella/Status.h"
#include "platform/DriveMap.h"

namespace fs = std::filesystem;

namespace {

// Copies the text, so the result outlives a temporary CStr. Null becomes a visible word, because a
// std::string cannot be built from a null pointer and a null result must not pass as an empty one.
std::string Text(const CStr& value) {
  const char* text = value;
  return text == nullptr ? "<null>" : text;
}

// A library path on drive C: for an absolute system path, written with backslashes.
std::string OnDriveC(const std::string& path) {
  std::string result = "C:" + path;
  for (char& c : result)
    if (c == '/') c = '\\';
  return result;
}

TEST(FileUtilsPathText, FunctionsWorkOnTheTextAlone) {
  using Function = CStr (*)(const char*);
  // Slashes in results point forward except from ToBackslashes, and a root such as C:/ or / keeps
  // its slash. GetFileObjectNameComponent ignores trailing slashes, so C:/Temp/ gives Temp, while
  // GetFileObjectFileComponent gives an empty string for C:/dir/. A dot in a folder name is no
  // extension, and GetParentDir finds no parent for a root or for a single relative name.
  const struct {
    const char* name;
    Function function;
    const char* input;
    const char* expected;
  } cases[] = {
      {"ToForwardSlashes", &ToForwardSlashes, "C:\\a\\b/c", "C:/a/b/c"},
      {"ToBackslashes", &ToBackslashes, "C:/a/b\\c", "C:\\a\\b\\c"},
      {"AddTrailingSlash", &AddTrailingSlash, "C:\\Temp", "C:/Temp/"},
      {"AddTrailingSlash", &AddTrailingSlash, "C:/Temp/", "C:/Temp/"},
      {"AddTrailingSlash", &AddTrailingSlash, "", ""},
      {"RemoveTrailingSlash", &RemoveTrailingSlash, "C:/", "C:/"},
      {"RemoveTrailingSlash", &RemoveTrailingSlash, "C:\\", "C:/"},
      {"RemoveTrailingSlash", &RemoveTrailingSlash, "C:/Temp/", "C:/Temp"},
      {"RemoveTrailingSlash", &RemoveTrailingSlash, "C:\\Temp\\", "C:/Temp"},
      {"RemoveTrailingSlash", &RemoveTrailingSlash, "ab/", "ab"},
      {"RemoveTrailingSlash", &RemoveTrailingSlash, "/", "/"},
      {"RemoveTrailingSlash", &RemoveTrailingSlash, "", ""},
      {"GetFileObjectNameComponent", &GetFileObjectNameComponent, "C:/Temp/", "Temp"},
      {"GetFileObjectNameComponent", &GetFileObjectNameComponent, "C:/Temp//", "Temp"},
      {"GetFileObjectNameComponent", &GetFileObjectNameComponent, "C:/dir/a.txt", "a.txt"},
      {"GetFileObjectNameComponent", &GetFileObjectNameComponent, "name", "name"},
      {"GetFileObjectNameComponent", &GetFileObjectNameComponent, "/", ""},
      {"GetFileObjectFileComponent", &GetFileObjectFileComponent, "C:/dir/a.txt", "a.txt"},
      {"GetFileObjectFileComponent", &GetFileObjectFileComponent, "C:/dir/", ""},
      {"GetFileObjectFileComponent", &GetFileObjectFileComponent, "a.txt", "a.txt"},
      {"GetFileExtension", &GetFileExtension, "C:/a.tar.gz", "gz"},
      {"GetFileExtension", &GetFileExtension, "C:/dir.d/file", ""},
      {"GetFileExtension", &GetFileExtension, "C:/file.", ""},
      {"GetParentDir", &GetParentDir, "C:/Temp/", "C:/"},
      {"GetParentDir", &GetParentDir, "C:\\a\\b", "C:/a/"},
      {"GetParentDir", &GetParentDir, "C:/", ""},
      {"GetParentDir", &GetParentDir, "C:", ""},
      {"GetParentDir", &GetParentDir, "/home/user/", "/home/"},
      {"GetParentDir", &GetParentDir, "/home", "/"},
      {"GetParentDir", &GetParentDir, "/", ""},
      {"GetParentDir", &GetParentDir, "Temp/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(\"" + c.input + "\")");
    EXPECT_EQ(Text(c.function(c.input)), c.expected);
    EXPECT_EQ(Text(c.function(nullptr)), "");
  }
}

class FileUtilsTest : public FileTestFolder {};

TEST_F(FileUtilsTest, DirComponentAddsTheSlashOnlyForAnExistingFolder) {
  MakeFolder("folder");
  Write("folder/file.txt", "x");
  // An existing folder is its own directory part, so the name is kept and a slash added.
  EXPECT_EQ(Text(GetFileObjectDirComponent(Path("folder").c_str())), Path("folder/"));
  EXPECT_EQ(Text(GetFileObjectDirComponent(Path("folder/file.txt").c_str())), Path("folder/"));
  EXPECT_EQ(Text(GetFileObjectDirComponent(Path("missing/name").c_str())), Path("missing/"));
  EXPECT_EQ(Text(GetFileObjectDirComponent("plain-name")), "");
}

TEST_F(FileUtilsTest, TestsAndSizesFollowLinksAndTellFilesFromFolders) {
  const std::string file = Write("five.txt", "12345");
  MakeFolder("folder");
  // The first link leads to a file and must report that file's size of 5; the second leads nowhere
  // and must count as neither file nor folder.
  fs::create_symlink(file, Path("link"));
  fs::create_symlink(Path("nowhere"), Path("dangling"));
  // 0xFFFFFFFF is the size given for whatever is not a file, folders included. A file path with a
  // slash at the end is neither a file nor a folder.
  const struct {
    std::string path;
    int isFile;
    int isDirectory;
    std::uint32_t size;
  } cases[] = {
      {file, 1, 0, 5},
      {OnDriveC(file), 1, 0, 5},
      {Path("folder"), 0, 1, 0xFFFFFFFF},
      {Path("folder/"), 0, 1, 0xFFFFFFFF},
      {OnDriveC(Path("folder")) + "\\", 0, 1, 0xFFFFFFFF},
      {Path("link"), 1, 0, 5},
      {Path("dangling"), 0, 0, 0xFFFFFFFF},
      {Path("missing"), 0, 0, 0xFFFFFFFF},
      {file + "/", 0, 0, 0xFFFFFFFF},
      {"Q:" + file, 0, 0, 0xFFFFFFFF},
      {"", 0, 0, 0xFFFFFFFF},
      {"/", 0, 1, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsFile(c.path.c_str()), c.isFile);
    EXPECT_EQ(IsDirectory(c.path.c_str()), c.isDirectory);
    EXPECT_EQ(GetFileSize(c.path.c_str()), c.size);
  }
  EXPECT_EQ(IsFile(nullptr), 0);
  EXPECT_EQ(IsDirectory(nullptr), 0);
  EXPECT_EQ(GetFileSize(nullptr), 0xFFFFFFFFu);
}

TEST_F(FileUtilsTest, BareDrivesAreFoldersWhenTheirLetterIsMapped) {
  const struct {
    const char* drive;
    const char* dir;
  } cases[] = {{"C:/", "C:/"}, {"C:", "C:/"}, {"C:\\", "C:/"}, {"c:/", "c:/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drive);
    EXPECT_EQ(IsDirectory(c.drive), 1);
    EXPECT_EQ(Text(GetFileObjectDirComponent(c.drive)), c.dir);
  }
  EXPECT_EQ(IsDirectory("Q:/"), 0);
  EXPECT_EQ(IsDirectory("Q:"), 0);
}

TEST_F(FileUtilsTest, SizeKeepsTheLow32BitsAndLargeFilesAreNotReadAsText) {
  const std::string path = Path("sparse.bin");
  Write("sparse.bin", "");
  // Growing an existing file spares the test from writing 4 GiB of data. The size is 2^32 + 7, and
  // the low 32 bits of that are 7.
  fs::resize_file(path, (std::uintmax_t{1} << 32) + 7);
  EXPECT_EQ(GetFileSize(path.c_str()), 7u);
  EXPECT_EQ(Text(ReadTextFile(path.c_str())), "");
}

TEST_F(FileUtilsTest, NoFileHasVersionInformation) {
  const std::string missing = Path("missing.so");
  for (const std::string& path : {std::string("/proc/self/exe"), Path(""), missing}) {
    SCOPED_TRACE(path);
    // Starting at 7 shows that the call itself sets the four numbers to zero; the call with null
    // pointers below shows that the outputs are optional.
    std::uint16_t major = 7, minor = 7, build = 7, revision = 7;
    EXPECT_EQ(GetFileVersion(path.c_str(), &major, &minor, &build, &revision), RESULT_NO_VERSION_INFO);
    EXPECT_EQ(major + minor + build + revision, 0);
    EXPECT_EQ(GetFileVersion(path.c_str(), nullptr, nullptr, nullptr, nullptr), RESULT_NO_VERSION_INFO);
    EXPECT_EQ(Text(GetFileVersionString(path.c_str())), "");
  }
}

TEST_F(FileUtilsTest, ReadTextFileTurnsCrLfIntoLf) {
  // Only a carriage return directly before a line feed is dropped: in double\r\r\n the first one
  // stays and the second goes. The row with a zero byte needs its length of 10, or the string
  // would be cut before the call.
  const struct {
    std::string content;
    const char* expected;
  } cases[] = {
      {"one\r\ntwo\r\n", "one\ntwo\n"},          {"lone\rcr\r", "lone\rcr\r"},
      {"double\r\r\nend", "double\r\nend"},      {"\r\n\r\n", "\n\n"},
      {std::string("stops\0here", 10), "stops"}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    const std::string path = Write("text.txt", c.content);
    EXPECT_EQ(Text(ReadTextFile(path.c_str())), c.expected);
    EXPECT_EQ(Text(ReadTextFile(OnDriveC(path).c_str())), c.expected);
  }
}

TEST_F(FileUtilsTest, ReadTextFileGivesEmptyForWhatItCannotRead) {
  MakeFolder("folder");
  // Opening a pipe for reading normally waits until a writer comes, so a function that opened it
  // that way would hang here.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  for (const std::string& path :
       {Path("missing"), Path("folder"), Path("pipe"), std::string("Q:/etc/hostname"), std::string("")}) {
    SCOPED_TRACE(path);
    const CStr text = ReadTextFile(path.c_str());
    ASSERT_NE(static_cast<const char*>(text), nullptr);
    EXPECT_EQ(Text(text), "");
  }
  EXPECT_EQ(Text(ReadTextFile(nullptr)), "");
}

TEST_F(FileUtilsTest, WriteTextFileWritesCrLfAndReplacesTheFile) {
  // The old content is longer, so leftovers would show if the file were not emptied first.
  const std::string path = Write("out.txt", "old content that is longer than the new one");
  ASSERT_EQ(WriteTextFile(path.c_str(), "a\nb\r\nc"), RESULT_OK);
  // Each line feed gains a carriage return, even after an existing one: b\r\n becomes b\r\r\n.
  // Reading drops one again, so the original text comes back.
  EXPECT_EQ(Read(path), "a\r\nb\r\r\nc");
  EXPECT_EQ(Text(ReadTextFile(path.c_str())), "a\nb\r\nc");

  // Enough line ends to cross the writer's internal chunks several times.
  const std::string lines(50000, '\n');
  ASSERT_EQ(WriteTextFile(OnDriveC(path).c_str(), lines.c_str()), RESULT_OK);
  std::string expected;
  // 50,000 line feeds grow to 100,000 bytes, so a pair lost or split wrongly at a chunk edge would
  // show.
  for (int i = 0; i < 50000; ++i) expected += "\r\n";
  EXPECT_EQ(Read(path), expected);
  EXPECT_EQ(Text(ReadTextFile(path.c_str())), lines);

  ASSERT_EQ(WriteTextFile(path.c_str(), nullptr), RESULT_OK);
  EXPECT_EQ(Read(path), "");
}

TEST_F(FileUtilsTest, WriteTextFileReportsOpenAndWriteFailures) {
  MakeFolder("folder");
  EXPECT_EQ(WriteTextFile(Path("folder").c_str(), "x"), RESULT_CANNOT_WRITE_FILE);
  EXPECT_EQ(WriteTextFile(Path("missing/out.txt").c_str(), "x"), RESULT_CANNOT_WRITE_FILE);
  EXPECT_EQ(WriteTextFile("", "x"), RESULT_CANNOT_WRITE_FILE);
  EXPECT_EQ(WriteTextFile(nullptr, "x"), RESULT_CANNOT_WRITE_FILE);
  // A full disk: the file opens, but the text never arrives.
  EXPECT_EQ(WriteTextFile("/dev/full", "x\n"), RESULT_SYSTEM_ERROR);
}

TEST_F(FileUtilsTest, DeleteFileRemovesFilesOnly) {
  const std::string file = Write("doomed.txt", "x");
  const std::string folder = MakeFolder("folder");
  EXPECT_EQ(DeleteFile(OnDriveC(file).c_str()), 0u);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(DeleteFile(file.c_str()), 1u);
  EXPECT_EQ(DeleteFile(folder.c_str()), 1u);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(DeleteFile(""), 1u);
  EXPECT_EQ(DeleteFile(nullptr), 1u);
}

TEST_F(FileUtilsTest, CreateDirectoryPathMakesMissingParents) {
  const std::string deep = Path("a/b/c/");
  EXPECT_EQ(CreateDirectoryPath(deep.c_str()), RESULT_OK);
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_EQ(CreateDirectoryPath(deep.c_str()), RESULT_OK) << "an existing folder is success";
  EXPECT_EQ(CreateDirectoryPath(OnDriveC(Path("x/y")).c_str()), RESULT_OK);
  EXPECT_TRUE(fs::is_directory(Path("x/y")));
}

TEST_F(FileUtilsTest, CreateDirectoryPathReportsWhichLevelFailed) {
  Write("file", "x");
  // RESULT_CANNOT_CREATE_FOLDER means that a level above the last one failed, RESULT_SYSTEM_ERROR
  // that the last one did. The name of 5000 characters is beyond the Linux path limit of 4096 and
  // is answered like a missing argument.
  const struct {
    std::string path;
    unsigned int expected;
  } cases[] = {
      {"", RESULT_MISSING_ARGUMENT},
      {Path(std::string(5000, 'n')), RESULT_MISSING_ARGUMENT},
      {Path("file"), RESULT_SYSTEM_ERROR},              // the parent exists, a file is in the way
      {Path("file/sub"), RESULT_CANNOT_CREATE_FOLDER},  // the parent cannot be made
      {Path("file/sub/deeper"), RESULT_CANNOT_CREATE_FOLDER},
      {"Q:/nowhere/folder", RESULT_CANNOT_CREATE_FOLDER},  // the drive has no root
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 100));
    EXPECT_EQ(CreateDirectoryPath(c.path.c_str()), c.expected);
  }
  EXPECT_EQ(CreateDirectoryPath(nullptr), RESULT_MISSING_ARGUMENT);
  EXPECT_TRUE(fs::is_regular_file(Path("file")));
}

TEST_F(FileUtilsTest, GetUniqueFileNameCountsUpToTheFirstFreeName) {
  Write("report.txt", "");
  Write("report (1).txt", "");
  Write("notes", "");
  MakeFolder("folder.d");
  // A link that leads nowhere still occupies its name, so a check that follows links would wrongly
  // call it free.
  fs::create_symlink(Path("nowhere"), Path("link"));
  // The number goes before the extension: report.txt and report (1).txt are taken, so the result
  // is report (2).txt. A folder's name is split the same way, and a free path returns unchanged.
  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {Path("report.txt"), Path("report (2).txt")},
      {Path("free.txt"), Path("free.txt")},
      {Path("notes"), Path("notes (1)")},
      {Path("folder.d"), Path("folder (1).d")},
      {Path("link"), Path("link (1)")},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Text(GetUniqueFileName(c.path.c_str())), c.expected);
  }
  EXPECT_EQ(Text(GetUniqueFileName(nullptr)), "");
}

TEST_F(FileUtilsTest, CreateTempDirectoryMakesPrivateFoldersWithRandomNames) {
  const std::string parent = MakeFolder("parent");
  const std::string first = Text(CreateTempDirectory(parent.c_str(), "diag"));
  const std::string second = Text(CreateTempDirectory((OnDriveC(parent) + "\\").c_str(), "diag"));
  // An empty result must end the test here, because folder.back() below needs at least one
  // character.
  ASSERT_NE(first, "");
  ASSERT_NE(second, "");
  for (const std::string& folder : {first, second}) {
    SCOPED_TRACE(folder);
    const std::string name = Text(GetFileObjectNameComponent(folder.c_str()));
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(name.rfind("diag", 0), 0u);
    EXPECT_GE(name.size(), 5u);
    EXPECT_LE(name.size(), 7u);
    EXPECT_EQ(name.find_first_not_of("0123456789", 4), std::string::npos);
    struct stat info;
    // The returned path can carry a drive letter, which stat does not understand, so it is mapped
    // first.
    ASSERT_EQ(::stat(CDriveMap::ToSystemPath(folder.c_str()).c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
  EXPECT_EQ(second.rfind("C:/", 0), 0u) << "the parent keeps its drive letter";
}

TEST_F(FileUtilsTest, CreateTempDirectoryFallsBackToTheSystemTemporaryFolder) {
  const std::string tmp = MakeFolder("tmp");
  const char* old = std::getenv("TMPDIR");
  // The value is copied because setenv below may invalidate the pointer that getenv returned.
  const std::string saved = old != nullptr ? old : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  const std::string file = Write("file", "");
  const std::string fromEmpty = Text(CreateTempDirectory("", "t"));
  const std::string fromFile = Text(CreateTempDirectory(file.c_str(), "t"));
  const std::string fromNull = Text(CreateTempDirectory(nullptr, nullptr));
  // The variable is put back before the checks, and removed if it was not set before, so other
  // tests see the old environment.
  if (old != nullptr) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  for (const std::string& folder : {fromEmpty, fromFile, fromNull}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(folder.rfind(tmp + "/", 0), 0u);
    EXPECT_TRUE(fs::is_directory(folder));
  }
}

TEST_F(FileUtilsTest, CreateTempDirectoryNeverTakesAnExistingName) {
  const std::string parent = MakeFolder("full");
  // Every name the prefix can produce: one to three digits.
  for (int i = 0; i < 1000; ++i) {
    MakeFolder("full/p" + std::to_string(i));
    // Numbers below 100 get a padded form too: 7 makes p7 and p007, 42 makes p42 and p042.
    if (i < 100) MakeFolder("full/p" + std::string(i < 10 ? "00" : "0") + std::to_string(i));
  }
  const auto before = std::distance(fs::directory_iterator(parent), fs::directory_iterator());
  // With these names taken the search must give up and return an empty string, neither looping
  // forever nor reusing a folder; the count shows that none was added.
  EXPECT_EQ(Text(CreateTempDirectory(parent.c_str(), "p")), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(parent), fs::directory_iterator()), before);
}

}  // namespace

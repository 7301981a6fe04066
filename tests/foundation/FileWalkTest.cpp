/*
 * Checks how a folder tree is listed and walked, against a fixed tree that is built anew for each
 * test. The tree holds a hidden file, folders to be skipped, and links to a file, to nowhere and
 * back to the root. EnumerateFiles and EnumerateFilesRecursive fill a list, while WalkFolder calls
 * Recorder::Callback, which stores the entry and gives back an answer prepared by name. Directory
 * order is not fixed, so entries are compared as sets, and only a folder's place before its
 * content is tested as an order.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FileTestFolder.h"
#include "corvella/FileWalk.h"
#include "corvella/Status.h"

namespace fs = std::filesystem;

namespace {

// A set forgets order and duplicates, so a caller that must rule out duplicates compares the count
// as well.
std::set<std::string> ToSet(const CStrList& list) {
  std::set<std::string> result;
  for (int i = 0; i < list.GetCount(); ++i) result.insert(static_cast<const char*>(list.GetAt(i)));
  return result;
}

// Every call of a walk's callback, and what the callback answers.
struct Recorder {
  struct Call {
    std::string start, relative, name;
    int isFolder;
  };
  std::vector<Call> calls;
  std::map<std::string, unsigned int> answers;  // by entry name; "*" for every other entry

  unsigned int AnswerFor(const std::string& name) const {
    auto it = answers.find(name);
    if (it == answers.end()) it = answers.find("*");
    return it == answers.end() ? 0 : it->second;
  }
  // Static, so it fits a plain function pointer; the recorder itself arrives through self. The
  // entry is stored before the answer is given, so the call that ends a walk is recorded too.
  static unsigned int Callback(const char* start, const char* relative, const char* name, int isFolder, void* self) {
    auto* recorder = static_cast<Recorder*>(self);
    recorder->calls.push_back({start, relative, name, isFolder});
    return recorder->AnswerFor(name);
  }
  std::set<std::string> Entries() const {
    std::set<std::string> result;
    for (const Call& call : calls) result.insert(call.relative + call.name + (call.isFolder != 0 ? "/" : ""));
    return result;
  }
};

// Lowers the process's open-file limit so that only `allowed` more descriptors can be opened.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(int allowed) {
    ::getrlimit(RLIMIT_NOFILE, &m_saved);
    // open returns the lowest free number, and the limit is one above the highest number allowed.
    // If 5 is free and one more descriptor is allowed, the limit becomes 6 and only 5 can be
    // opened.
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::close(lowestFree);
    rlimit lowered = m_saved;
    // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree + allowed);
    ::setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }

 private:
  rlimit m_saved;
};

class FileWalkTest : public FileTestFolder {
 protected:
  void SetUp() override {
    // The base class must empty and create the folder before anything is written into it.
    FileTestFolder::SetUp();
    Write("a.txt", "a");
    Write(".hidden", "h");
    Write("sub/b.txt", "b");
    Write("sub/deep/c.txt", "c");
    Write("RECYCLED/x.txt", "x");
    Write("Recycler/y.txt", "y");
    Write("Temporary Internet Files/z.txt", "z");
    Write("other/Temporary Internet Files/w.txt", "w");
    // This sets the system attribute, which separates this folder from the one of the same name at
    // the top, whose file is listed.
    ASSERT_EQ(::setxattr(Path("other/Temporary Internet Files").c_str(), "user.DOSATTRIB", "0x4", 3, 0), 0);
    fs::create_symlink(Path("a.txt"), Path("file-link"));
    // Following this link would lead back to the root and round again without end.
    fs::create_symlink(m_root, Path("sub/loop"));
    fs::create_symlink(Path("nowhere"), Path("dangling"));
  }
};

TEST_F(FileWalkTest, EnumerateFilesRecursiveListsEveryFileButSkipsRecycleBinsAndLinkedFolders) {
  CStrList list;
  ASSERT_EQ(EnumerateFilesRecursive(Path().c_str(), &list), RESULT_OK);
  const std::set<std::string> expected = {Path("a.txt"),          Path(".hidden"),
                                          Path("file-link"),      Path("sub/b.txt"),
                                          Path("sub/deep/c.txt"), Path("Temporary Internet Files/z.txt")};
  EXPECT_EQ(ToSet(list), expected);
  EXPECT_EQ(list.GetCount(), static_cast<int>(expected.size()));
}

TEST_F(FileWalkTest, EnumerateFilesListsTheStartFolderOnlyAndAppends) {
  CStrList list;
  list.Add("kept");
  // The start has a drive letter and no slash at the end; the entries keep the letter and get the
  // slash.
  ASSERT_EQ(EnumerateFiles(("C:" + m_root).c_str(), &list), RESULT_OK);
  EXPECT_EQ(ToSet(list),
            (std::set<std::string>{"kept", "C:" + Path("a.txt"), "C:" + Path(".hidden"), "C:" + Path("file-link")}));
}

TEST_F(FileWalkTest, WalkReportsFoldersBeforeTheirContentAndNeverEntersLinks) {
  Recorder recorder;
  ASSERT_EQ(WalkFolder(m_root.c_str(), &Recorder::Callback, &recorder, WALK_DESCEND | WALK_REPORT_FOLDERS), RESULT_OK);
  // Skipped folders and the linked folder are reported themselves, but nothing inside them is.
  const std::set<std::string> expected = {"a.txt",
                                          ".hidden",
                                          "file-link",
                                          "sub/",
                                          "sub/b.txt",
                                          "sub/deep/",
                                          "sub/deep/c.txt",
                                          "sub/loop/",
                                          "RECYCLED/",
                                          "Recycler/",
                                          "Temporary Internet Files/",
                                          "Temporary Internet Files/z.txt",
                                          "other/",
                                          "other/Temporary Internet Files/"};
  EXPECT_EQ(recorder.Entries(), expected);
  EXPECT_EQ(recorder.calls.size(), expected.size()) << "nothing is reported twice";

  std::vector<std::string> order;
  for (const auto& call : recorder.calls) {
    EXPECT_EQ(call.start, Path());
    order.push_back(call.relative + call.name);
  }
  const auto at = [&](const std::string& entry) {
    return std::find(order.begin(), order.end(), entry) - order.begin();
  };
  EXPECT_LT(at("sub"), at("sub/deep"));
  EXPECT_LT(at("sub/deep"), at("sub/deep/c.txt"));
}

TEST_F(FileWalkTest, WithoutDescendOnlyTheStartFolderIsListed) {
  Recorder recorder;
  ASSERT_EQ(WalkFolder(m_root.c_str(), &Recorder::Callback, &recorder, WALK_REPORT_FOLDERS), RESULT_OK);
  for (const auto& call : recorder.calls) EXPECT_EQ(call.relative, "") << call.name;
  // Three files and five folders; the dangling link is left out.
  EXPECT_EQ(recorder.calls.size(), 8u);
}

TEST_F(FileWalkTest, SkippedFolders) {
  // The recycle bins are recognised by name, Temporary Internet Files only with the system
  // attribute as well, and a path must lead to a folder to count.
  const struct {
    std::string folder;
    int skipped;
  } cases[] = {
      {Path("RECYCLED"), 1},
      {Path("RECYCLED/"), 1},
      {"C:" + Path("Recycler"), 1},
      {Path("other/Temporary Internet Files"), 1},
      {Path("Temporary Internet Files"), 0},  // no system attribute
      {Path("sub"), 0},
      {Path("missing/recycled"), 0},
      {Path("RECYCLED/x.txt"), 0},
      {"", 0},
  };
  Write("sub/recycler", "a file, not a folder");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(IsSkippedFolder(c.folder.c_str()), c.skipped);
  }
  EXPECT_EQ(IsSkippedFolder(Path("sub/recycler").c_str()), 0);
  EXPECT_EQ(IsSkippedFolder(nullptr), 0);

  Recorder recorder;
  EXPECT_EQ(WalkFolder(Path("RECYCLED").c_str(), &Recorder::Callback, &recorder, WALK_DESCEND), RESULT_OK);
  EXPECT_TRUE(recorder.calls.empty());
  // WALK_NO_START_CHECK lets the walk list a start folder that would otherwise be skipped with
  // RESULT_OK and no calls.
  EXPECT_EQ(WalkFolder(Path("RECYCLED").c_str(), &Recorder::Callback, &recorder, WALK_NO_START_CHECK), RESULT_OK);
  EXPECT_EQ(recorder.Entries(), std::set<std::string>{"x.txt"});
}

TEST_F(FileWalkTest, CallbackResultsEndOrContinueTheWalk) {
  const unsigned int descend = WALK_DESCEND;
  const unsigned int proceed = WALK_DESCEND | WALK_CONTINUE_AFTER_ERRORS;
  // Folders reach the callback only with WALK_REPORT_FOLDERS, so the case with an error on deep
  // needs that option.
  const struct {
    const char* label;
    std::map<std::string, unsigned int> answers;  // "*": every other entry
    unsigned int options;
  } cases[] = {
      {"cancel on the first file", {{"*", RESULT_CANCELLED}}, descend},
      {"cancel ignores continue", {{"*", RESULT_CANCELLED}}, proceed},
      {"error ends the walk", {{"*", 7}}, descend},
      {"error on a folder", {{"deep", 8}}, descend | WALK_REPORT_FOLDERS},
      {"errors with continue", {{"a.txt", 7}, {"c.txt", 9}}, proceed},
      {"cancel after an error", {{"a.txt", 7}, {"c.txt", RESULT_CANCELLED}, {"z.txt", RESULT_CANCELLED}}, proceed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Recorder recorder;
    recorder.answers = c.answers;
    const unsigned int result = WalkFolder(m_root.c_str(), &Recorder::Callback, &recorder, c.options);
    ASSERT_FALSE(recorder.calls.empty());
    // What the walk must return follows from the order the entries came in.
    unsigned int expected = RESULT_OK;
    std::size_t expectedCalls = 0;
    for (const auto& call : recorder.calls) {
      ++expectedCalls;
      const unsigned int answer = recorder.AnswerFor(call.name);
      if (answer == RESULT_OK) continue;
      // Without a break a later error replaces an earlier one: after 7 for a.txt and then 9 for
      // c.txt the result is 9, and in the other order 7.
      expected = answer;
      if (answer == RESULT_CANCELLED || (c.options & WALK_CONTINUE_AFTER_ERRORS) == 0) break;
    }
    EXPECT_EQ(result, expected);
    EXPECT_NE(result, RESULT_OK);
    EXPECT_EQ(recorder.calls.size(), expectedCalls) << "nothing is reported after the walk ended";
    if ((c.options & WALK_CONTINUE_AFTER_ERRORS) != 0 && expected != RESULT_CANCELLED) {
      // a.txt, .hidden, file-link, b.txt, c.txt and z.txt make six.
      EXPECT_EQ(recorder.calls.size(), 6u) << "every file reported";
    }
  }
}

TEST_F(FileWalkTest, BadArgumentsGiveTheirCodes) {
  Recorder recorder;
  CStrList list;
  EXPECT_EQ(WalkFolder(m_root.c_str(), nullptr, nullptr, WALK_DESCEND), RESULT_MISSING_ARGUMENT);
  EXPECT_EQ(EnumerateFiles(m_root.c_str(), nullptr), RESULT_MISSING_ARGUMENT);
  EXPECT_EQ(EnumerateFilesRecursive(m_root.c_str(), nullptr), RESULT_MISSING_ARGUMENT);
  // A file, a missing path, a dead link, an empty path and an unmapped drive share one code, and
  // neither the recorder nor the list may gain an entry.
  for (const std::string& start :
       {Path("a.txt"), Path("missing"), Path("dangling"), std::string(""), std::string("Q:/")}) {
    SCOPED_TRACE(start);
    EXPECT_EQ(WalkFolder(start.c_str(), &Recorder::Callback, &recorder, WALK_DESCEND), RESULT_FOLDER_MISSING);
    EXPECT_EQ(EnumerateFilesRecursive(start.c_str(), &list), RESULT_FOLDER_MISSING);
  }
  EXPECT_EQ(WalkFolder(nullptr, &Recorder::Callback, &recorder, 0), RESULT_FOLDER_MISSING);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(list.GetCount(), 0);
}

// The tests run with privileges that ignore permission bits, so a folder that cannot be listed
// is made by leaving the walk no file descriptors.
TEST_F(FileWalkTest, FoldersThatCannotBeListedAreReported) {
  CStrList list;
  Recorder recorder;
  {
    // With no descriptor left even the start folder cannot be opened, so the list stays empty. The
    // block ends the limit before the next check.
    DescriptorLimit limit(0);
    EXPECT_EQ(EnumerateFilesRecursive(m_root.c_str(), &list), RESULT_FOLDER_UNLISTABLE);
  }
  EXPECT_EQ(list.GetCount(), 0);
  {
    // One descriptor is enough to list the start folder but not to go down into the subfolders,
    // and the files found there stay in the list despite the error code.
    DescriptorLimit limit(1);
    EXPECT_EQ(EnumerateFilesRecursive(m_root.c_str(), &list), RESULT_FOLDER_UNLISTABLE);
    EXPECT_EQ(WalkFolder(m_root.c_str(), &Recorder::Callback, &recorder, WALK_DESCEND), RESULT_FOLDER_UNLISTABLE);
  }
  // Without subfolders the files of the start folder are all listed.
  EXPECT_EQ(ToSet(list), (std::set<std::string>{Path("a.txt"), Path(".hidden"), Path("file-link")}));
}

}  // namespace

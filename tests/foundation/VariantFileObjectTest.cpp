/*
 * Stores and loads file and folder objects against real files on disk. Each test works below a
 * root of its own: objects are described from "source", turned into bytes and loaded under a base
 * path, mostly "target", while "outside" shows whether anything was written elsewhere. Some inputs
 * are assembled by hand to carry names and sizes that a normal store would not produce. Two scoped
 * helpers make secure heap allocations or file growth fail; both change state of the whole
 * process, so they are held only around the call being tested.
 */
#include "corvella/CVariantFileObject.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "VariantTestSupport.h"
#include "corvella/CVariantContainer.h"
#include "corvella/Status.h"
#include "platform/SecureHeap.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder below the test HOME, removed afterwards.
class VariantFileObject : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* home = std::getenv("HOME");
    // The root carries the test's name, so tests do not share files. Removing it first clears what
    // an aborted run may have left, which would otherwise show up in the tree comparisons.
    m_root = fs::path(home != nullptr ? home : "/tmp") /
             ("fileobject-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "source");
    fs::create_directories(m_root / "target");
    fs::create_directories(m_root / "outside");
  }
  void TearDown() override { fs::remove_all(m_root); }

  // Ends in a slash because the full path is the base path followed directly by folder and name,
  // as AFileTravelsWithItsContent checks.
  std::string Dir(const char* name) const { return (m_root / name).string() + "/"; }
  static void WriteFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Relative path -> content ("<dir>" for folders) of everything below root.
  static std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string relative = fs::relative(entry.path(), root).string();
      // The link test comes first since is_directory follows links and would report a link to a
      // folder as a folder. The iterator does not descend into linked folders by default, so
      // nothing behind a link is listed.
      tree[relative] = entry.is_symlink() ? "<link>" : entry.is_directory() ? "<dir>" : ReadFile(entry.path());
    }
    return tree;
  }

  fs::path m_root;
};

TEST_F(VariantFileObject, AFileTravelsWithItsContent) {
  std::string content;
  // 31 is odd, so the low byte runs through all 256 values before repeating; zero bytes and line
  // ends have to survive the trip too.
  for (int i = 0; i < 250000; ++i) content.push_back(static_cast<char>(i * 31));
  WriteFile(m_root / "source" / "docs" / "report.bin", content);

  CVariantFileObject file;
  file.SetBasePath(Dir("source").c_str());
  file.Describe("docs/", "report.bin", false);
  EXPECT_EQ(file.GetFullPath(), (Dir("source") + "docs/report.bin").c_str());
  const Bytes bytes = StoreBytes(file);
  ASSERT_FALSE(bytes.empty());

  CVariantFileObject loaded;
  loaded.SetBasePath(Dir("target").c_str());
  ASSERT_EQ(LoadBytes(loaded, bytes), 0u);
  EXPECT_EQ(ReadFile(m_root / "target" / "docs" / "report.bin"), content);
  EXPECT_EQ(loaded.GetString(CVariantFileObject::tagName, ""), "report.bin");

  // As an item of a container: the record size covers the content.
  CVariantContainer holder;
  CVariant item;
  item.SetType(CVT_FILEOBJECT);
  *item.GetFileObject() = file;
  holder.SetItem(1, item, 0);
  holder.SetString(2, "after", 0);
  const Bytes held = StoreBytes(holder);
  ASSERT_FALSE(held.empty());
  CMemoryStream stream;
  stream.OpenForLoad(held.data(), held.size());
  // The base path is given to the stream, not to an object: the file object only comes into being
  // during the load and takes the path from there, as the last check confirms.
  stream.SetBasePath(Dir("outside").c_str());
  CVariantContainer back;
  ASSERT_EQ(back.Serialize(stream), 0u);
  EXPECT_EQ(back.GetString(2, ""), "after");
  EXPECT_EQ(ReadFile(m_root / "outside" / "docs" / "report.bin"), content);
  EXPECT_EQ(back.GetAt(0)->GetFileObject()->GetBasePath(), Dir("outside").c_str());
}

TEST_F(VariantFileObject, AFolderTravelsWithItsTree) {
  WriteFile(m_root / "source" / "album" / "b.txt", "bee");
  WriteFile(m_root / "source" / "album" / "a.txt", "");
  WriteFile(m_root / "source" / "album" / "deeper" / "c.txt", "sea");
  fs::create_directories(m_root / "source" / "album" / "empty");
  WriteFile(m_root / "outside" / "secret.txt", "secret");
  fs::create_symlink(m_root / "outside", m_root / "source" / "album" / "link-to-outside");
  fs::create_symlink(m_root / "outside" / "secret.txt", m_root / "source" / "album" / "link.txt");

  CVariantFileObject folder;
  folder.SetBasePath(Dir("source").c_str());
  folder.Describe("", "album", true);
  const Bytes bytes = StoreBytes(folder);
  ASSERT_FALSE(bytes.empty());
  // After the store the object holds its direct entries under tagContent: a.txt, b.txt, deeper and
  // empty. The file c.txt belongs to the object for deeper and is not counted here.
  const CVariantContainer content = folder.GetContainer(CVariantFileObject::tagContent);
  ASSERT_EQ(content.GetCount(), 4) << "links are left out";
  EXPECT_EQ(content.GetAt(0)->GetFileObject()->GetString(CVariantFileObject::tagName, ""), "a.txt") << "by name";
  EXPECT_EQ(content.GetAt(0)->GetFileObject()->GetString(CVariantFileObject::tagRelativeFolder, ""), "album/");

  CVariantFileObject loaded;
  loaded.SetBasePath(Dir("target").c_str());
  ASSERT_EQ(LoadBytes(loaded, bytes), 0u);
  const std::map<std::string, std::string> expected = {
      {"album", "<dir>"},        {"album/a.txt", ""},          {"album/b.txt", "bee"},
      {"album/deeper", "<dir>"}, {"album/deeper/c.txt", "sea"}, {"album/empty", "<dir>"}};
  EXPECT_EQ(Tree(m_root / "target"), expected);
}

// Every allocation of the secure heap after the first `allowed` fails while it lives.
class SecureHeapFailure {
 public:
  // The switch belongs to the process-wide heap, and -1 turns it off. Two of these objects must
  // not overlap, since the first to end would lift the failure for the other; copying is ruled out
  // for the same reason.
  explicit SecureHeapFailure(long allowed) { CSecureHeap::Process().SetFailAfter(allowed); }
  ~SecureHeapFailure() { CSecureHeap::Process().SetFailAfter(-1); }
  SecureHeapFailure(const SecureHeapFailure&) = delete;
  SecureHeapFailure& operator=(const SecureHeapFailure&) = delete;
};

// Each allocation point of storing and loading a folder fails once in turn (the sweep ends after
// a run of complete successes): every run either does the whole job or reports 101, and a
// failed load never writes a file elsewhere or leaves one half written.
TEST_F(VariantFileObject, RunningOutOfMemoryAnywhereGivesOutOfMemory) {
  WriteFile(m_root / "source" / "album" / "b.txt", "bee");
  WriteFile(m_root / "source" / "album" / "a.txt", "");
  WriteFile(m_root / "source" / "album" / "deeper" / "c.txt", "sea");
  const auto describe = [this](CVariantFileObject& object) {
    object.SetBasePath(Dir("source").c_str());
    ASSERT_TRUE(object.Describe("", "album", true));
  };
  CVariantFileObject folder;
  describe(folder);
  CVariantContainer holder;
  CVariant item;
  item.SetType(CVT_FILEOBJECT);
  *item.GetFileObject() = folder;
  ASSERT_TRUE(holder.SetItem(1, item, 0));
  // Both reference forms are made while allocation works normally; a successful run in the sweep
  // must reproduce them byte for byte.
  const Bytes alone = StoreBytes(folder);
  const Bytes held = StoreBytes(holder);
  ASSERT_FALSE(alone.empty());
  ASSERT_FALSE(held.empty());
  const std::map<std::string, std::string> tree = Tree(m_root / "source");

  int successes = 0;
  // Round 0 fails at the first allocation, round 1 at the second, and so on until all of them fit.
  // A job needing 50 allocations would fail in rounds 0 to 49, succeed from round 50 and end the
  // sweep after round 69.
  for (long allowed = 0; successes < 20; ++allowed) {
    ASSERT_LT(allowed, 100000) << "storing never succeeds";
    SCOPED_TRACE("store, allocations allowed: " + std::to_string(allowed));
    CVariantFileObject object;
    describe(object);
    CVariantContainer container;
    CVariant element;
    element.SetType(CVT_FILEOBJECT);
    *element.GetFileObject() = object;
    ASSERT_TRUE(container.SetItem(1, element, 0));
    unsigned int objectResult = 0;
    unsigned int containerResult = 0;
    Bytes objectBytes;
    Bytes containerBytes;
    {
      // Each store gets its own failure object, so both start with the full allowance, while
      // building the objects and checking the results run with allocation intact.
      const SecureHeapFailure failure(allowed);
      objectBytes = StoreBytes(object, &objectResult);
    }
    {
      const SecureHeapFailure failure(allowed);
      containerBytes = StoreBytes(container, &containerResult);
    }
    EXPECT_TRUE(objectResult == RESULT_OK ? objectBytes == alone : objectResult == RESULT_OUT_OF_MEMORY) << objectResult;
    EXPECT_TRUE(containerResult == RESULT_OK ? containerBytes == held : containerResult == RESULT_OUT_OF_MEMORY)
        << containerResult;
    successes = objectResult == RESULT_OK && containerResult == RESULT_OK ? successes + 1 : 0;
  }

  successes = 0;
  for (long allowed = 0; successes < 20; ++allowed) {
    ASSERT_LT(allowed, 100000) << "loading never succeeds";
    SCOPED_TRACE("load, allocations allowed: " + std::to_string(allowed));
    // Emptying the target keeps files of the previous round from passing as written by this one.
    fs::remove_all(m_root / "target");
    fs::create_directories(m_root / "target");
    CVariantFileObject loaded;
    loaded.SetBasePath(Dir("target").c_str());
    unsigned int result = 0;
    {
      const SecureHeapFailure failure(allowed);
      result = LoadBytes(loaded, alone);
    }
    const std::map<std::string, std::string> written = Tree(m_root / "target");
    if (result == RESULT_OK) {
      EXPECT_EQ(written, tree);
      ++successes;
    } else {
      EXPECT_EQ(result, RESULT_OUT_OF_MEMORY);
      // An interrupted load may leave entries it had finished, but each must exist in the source
      // tree with the same content: a b.txt holding only "be" would be caught. Asserting the count
      // first keeps at() from throwing.
      for (const auto& [path, content] : written) {
        SCOPED_TRACE(path);
        ASSERT_EQ(tree.count(path), 1u);
        EXPECT_EQ(content, tree.at(path));
      }
      successes = 0;
    }
    EXPECT_TRUE(Tree(m_root / "outside").empty());
    EXPECT_FALSE(fs::exists("album")) << "written below the working folder";
  }
}

TEST_F(VariantFileObject, StoreErrors) {
  CVariantFileObject missing;
  missing.SetBasePath(Dir("source").c_str());
  missing.Describe("", "nothing.txt", false);
  unsigned int result = 0;
  StoreBytes(missing, &result);
  EXPECT_EQ(result, 204u);
  missing.Describe("", "no-folder", true);
  StoreBytes(missing, &result);
  EXPECT_EQ(result, 220u);
}

// The object form built by hand: the item list, then for a file its size and content.
Bytes FileObjectForm(const char* folder, const char* name, const std::string& content, std::uint32_t declared) {
  // A null folder or name leaves the item out altogether, which is not the same as an empty
  // string. The declared size is written independently of the content, so the two can be made to
  // disagree.
  CVariantContainer items;
  items.SetByte(CVariantFileObject::tagIsFolder, 0, 1);
  if (name != nullptr) items.SetString(CVariantFileObject::tagName, name, 1);
  if (folder != nullptr) items.SetString(CVariantFileObject::tagRelativeFolder, folder, 1);
  Bytes bytes = StoreBytes(items);
  PutLE(bytes, declared, 4);
  bytes.insert(bytes.end(), content.begin(), content.end());
  return bytes;
}

TEST_F(VariantFileObject, NamesThatLeaveTheBaseAreRefused) {
  const std::string outside = (m_root / "outside").string();
  const std::string outsideFile = outside + "/escaped.txt";
  struct Case {
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"", "../escaped.txt"},
      {"../", "escaped.txt"},
      {"a/../../", "escaped.txt"},
      {"..\\", "escaped.txt"},
      {"a\\..\\..\\", "escaped.txt"},
      {outside.c_str(), "escaped.txt"},
      {"/", "escaped.txt"},
      {"", outsideFile.c_str()},
      {"C:/", "escaped.txt"},
      {"", "C:escaped.txt"},
      {"sub/D:/", "escaped.txt"},
      {"", "a/b.txt"},
      {"", "a\\b.txt"},
      {"", ".."},
      {"", "."},
      {"", ""},
      {"", nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.folder) + " | " + (test.name != nullptr ? test.name : "(none)"));
    CVariantFileObject object;
    // The base lies one level below target, so a path that climbs one step out, such as "a/../../"
    // (down one, up two), would land in target, where the checks after the loop look.
    object.SetBasePath(Dir("target/inner").c_str());
    EXPECT_EQ(LoadBytes(object, FileObjectForm(test.folder, test.name, "x", 1)), 221u);
    EXPECT_EQ(object.GetCount(), 0);
  }
  EXPECT_TRUE(fs::is_empty(m_root / "outside"));
  EXPECT_FALSE(fs::exists(m_root / "target" / "escaped.txt"));
  EXPECT_FALSE(fs::exists(m_root / "escaped.txt"));

  CVariant plain;  // no base path anywhere
  const Bytes form = FileObjectForm("", "file.txt", "x", 1);
  // Here the object comes inside a full record and is loaded by a plain variant, which has no base
  // path to offer. The refusal must leave the variant empty, not half turned into a file object.
  EXPECT_EQ(LoadBytes(plain, Concat(RecordHeader(CVT_FILEOBJECT, 0, static_cast<std::uint32_t>(form.size())), form)), 221u);
  EXPECT_EQ(plain.GetType(), CVT_EMPTY);
}

TEST_F(VariantFileObject, LinksInTheWayAreNotFollowed) {
  WriteFile(m_root / "outside" / "victim.txt", "original");
  fs::create_symlink(m_root / "outside", m_root / "target" / "linkdir");
  fs::create_symlink(m_root / "outside" / "victim.txt", m_root / "target" / "victim.txt");
  struct Case {
    const char* folder;
    const char* name;
  };
  // In order: an existing file reached through a linked folder, a new folder to be created beyond
  // that link, and a name that is itself a link to a file.
  const Case cases[] = {{"linkdir/", "victim.txt"}, {"linkdir/new/", "x.txt"}, {"", "victim.txt"}};
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.folder) + test.name);
    CVariantFileObject object;
    object.SetBasePath(Dir("target").c_str());
    EXPECT_EQ(LoadBytes(object, FileObjectForm(test.folder, test.name, "pwned", 5)), 221u);
  }
  // A folder object whose own name is a link.
  CVariantContainer items;
  items.SetByte(CVariantFileObject::tagIsFolder, 1, 1);
  items.SetString(CVariantFileObject::tagName, "linkdir", 1);
  CVariantFileObject folder;
  folder.SetBasePath(Dir("target").c_str());
  EXPECT_EQ(LoadBytes(folder, StoreBytes(items)), 221u);

  EXPECT_EQ(ReadFile(m_root / "outside" / "victim.txt"), "original");
  EXPECT_FALSE(fs::exists(m_root / "outside" / "new"));
}

TEST_F(VariantFileObject, DamagedContentLeavesNoFile) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // This form ends in 4 bytes of size and 5 of content. Dropping 2 leaves 3 of the 5 declared
  // bytes, dropping 9 removes the size as well, and the middle case declares 4294967295 bytes with
  // only 5 behind it.
  const Bytes good = FileObjectForm("", "file.txt", "hello", 5);
  const Case cases[] = {
      {"content cut short", Bytes(good.begin(), good.end() - 2)},
      {"size of 4 GB", FileObjectForm("", "file.txt", "hello", 0xFFFFFFFF)},
      {"size missing", Bytes(good.begin(), good.end() - 9)},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    CVariantFileObject object;
    object.SetBasePath(Dir("target").c_str());
    EXPECT_EQ(LoadBytes(object, test.bytes), 30u);
    EXPECT_FALSE(fs::exists(m_root / "target" / "file.txt"));
  }
  CVariantFileObject object;
  object.SetBasePath(Dir("target").c_str());
  ASSERT_EQ(LoadBytes(object, good), 0u);
  EXPECT_EQ(ReadFile(m_root / "target" / "file.txt"), "hello");
}

// Files of this process cannot grow beyond limit bytes while the object lives: a write past it
// fails as on a full disk.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    // The default action of SIGXFSZ would end the process at a write past the limit; with the
    // signal ignored, the write fails with EFBIG instead. It is set before the limit drops, and
    // the destructor undoes both in reverse order.
    m_savedSignal = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = m_saved;
    // Only the soft limit is lowered: an unprivileged process cannot raise its hard limit again,
    // and the destructor has to restore the old value.
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    ::signal(SIGXFSZ, m_savedSignal);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit m_saved {};
  sighandler_t m_savedSignal;
};

TEST_F(VariantFileObject, AFailedLoadKeepsTheFileThatWasThere) {
  // Old and new content have the same length but different bytes, so a swap cannot hide behind an
  // equal size. At 150000 bytes the write also passes the 100000 limit midway.
  std::string original(150000, 'o');
  std::string incoming;
  for (int i = 0; i < 150000; ++i) incoming.push_back(static_cast<char>('a' + i % 26));
  const fs::path target = m_root / "target" / "file.txt";
  const Bytes good = FileObjectForm("", "file.txt", incoming, static_cast<std::uint32_t>(incoming.size()));
  struct Case {
    const char* name;
    Bytes bytes;
    rlim_t sizeLimit;  // 0: none
    unsigned int result;
  };
  const Case cases[] = {
      {"stream breaks off", Bytes(good.begin(), good.end() - 1000), 0, 30u},
      {"disk full", good, 100000, 1u},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    WriteFile(target, original);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    CVariantFileObject object;
    object.SetBasePath(Dir("target").c_str());
    {
      // Held by pointer so that a case can go without a limit. It has to end before the next
      // round, as writing the 150000 original bytes again would run into it.
      std::unique_ptr<ScopedFileSizeLimit> limit;
      if (test.sizeLimit != 0) limit = std::make_unique<ScopedFileSizeLimit>(test.sizeLimit);
      EXPECT_EQ(LoadBytes(object, test.bytes), test.result);
    }
    EXPECT_TRUE(ReadFile(target) == original);
    const std::map<std::string, std::string> files = Tree(m_root / "target");
    EXPECT_EQ(files.size(), 1u) << "a temporary file stayed behind";
  }
  CVariantFileObject object;
  object.SetBasePath(Dir("target").c_str());
  ASSERT_EQ(LoadBytes(object, good), 0u);
  EXPECT_TRUE(ReadFile(target) == incoming);
  // The mode set in the loop, 0640, must outlive the replacement of the content, and no second
  // file may remain beside the target.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Tree(m_root / "target").size(), 1u);
}

}  // namespace

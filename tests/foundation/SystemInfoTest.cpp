/*
 * Checks the system information calls against injected Windows version records, against folders
 * and registry values made for the test, and against what the operating system itself reports.
 * InjectedVersion changes the answer below the version queries, and calls for profiles,
 * application data, recycle folders and administrator rights change with it. SystemFolders
 * supplies a scratch root for the folder tests. The version override, the environment and the test
 * home belong to the whole process, so changes to them have to end with their scope or test.
 * Results pass through Text, which keeps a null string apart from an empty one.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "corvella/FileUtils.h"
#include "corvella/Registry.h"
#include "corvella/Status.h"
#include "corvella/SystemInfo.h"
#include "foundation/SystemInfoInternal.h"
#include "platform/DriveMapFixture.h"
#include "platform/OsVersion.h"
#include "support/PrivateRegistry.h"
#include "support/TestEnvironment.h"
#include "support/ScopedEnvironment.h"

namespace {

// Makes the version queries answer with a given record while the object lives.
class InjectedVersion {
 public:
  // The defaults describe a system whose queries both succeed. With basicSucceeds false the
  // version is unknown altogether; with extendedSucceeds false a record that needs the suite mask,
  // such as XP, cannot be told apart and is unknown too.
  InjectedVersion(std::uint32_t platform, std::uint32_t major, std::uint32_t minor, const char* csd = "",
                  std::uint16_t suite = 0, bool basicSucceeds = true, bool extendedSucceeds = true) {
    OsVersionAnswer answer;
    answer.info.platformId = platform;
    answer.info.majorVersion = major;
    answer.info.minorVersion = minor;
    answer.info.csdVersion = csd;
    answer.info.suiteMask = suite;
    answer.basicSucceeds = basicSucceeds;
    answer.extendedSucceeds = extendedSucceeds;
    OverrideOsVersion(&answer);
  }
  // Removes the override instead of bringing back an earlier one. Two of these objects must not
  // overlap: the end of the inner one would uncover the real system, not the outer record.
  ~InjectedVersion() { OverrideOsVersion(nullptr); }
  // A copy going out of scope would end the override while the first object still counts on it.
  InjectedVersion(const InjectedVersion&) = delete;
  InjectedVersion& operator=(const InjectedVersion&) = delete;
};

// A scratch folder below the test home, removed with everything the test put into the home.
class SystemFolders : public ::testing::Test {
 protected:
  // The folder carries the name of the running test, so tests of this fixture do not see each
  // other's files.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_root = TestHome() + "/" + info->name();
    std::filesystem::create_directories(m_root);
  }
  // The error_code overloads do not report file system errors by throwing, and a path that is not
  // there is no error for remove_all. That matters because most tests create just some of the
  // listed home folders, and those left over would change which folder the next test finds.
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
    for (const char* made : {"/.config/user-dirs.dirs", "/.config/autostart", "/.local", "/Desktop"})
      std::filesystem::remove_all(TestHome() + made, ignored);
  }
  // Hands the path back so that a test can create a folder and name it in one statement.
  std::string MakeFolder(const std::string& path) const {
    std::filesystem::create_directories(path);
    return path;
  }
  std::string m_root;
};

// A null string becomes "(null)", so a comparison with "" also proves that the call returned a
// real, empty string.
std::string Text(const CStr& text) { return static_cast<const char*>(text) != nullptr ? std::string(text) : "(null)"; }

// ---- Version ----

TEST(SystemInfoVersion, ReleasesFromTheirVersionRecords) {
  // Platform 1 is the Windows 95 family and 2 is NT. On the 95 family a letter in csd counts in
  // second place: " A " makes 98 the second edition, while "A" alone leaves it plain 98. XP is
  // split by the suite mask, where 0x200 means Home.
  const struct {
    const char* name;
    std::uint32_t platform, major, minor;
    const char* csd;
    std::uint16_t suite;
    bool basic, extended;
    std::uint32_t code;
    const char* text;
    const char* platformText;
  } cases[] = {
      {"95", 1, 4, 0, "", 0, true, true, 0x10032, "Windows 95", "Windows 95/98/ME"},
      {"95 OSR2", 1, 4, 0, " C", 0, true, true, 0x10033, "Windows 95 OSR2", "Windows 95/98/ME"},
      {"95 B", 1, 4, 0, " B", 0, true, true, 0x10032, "Windows 95", "Windows 95/98/ME"},
      {"98", 1, 4, 10, "", 0, true, true, 0x10050, "Windows 98", "Windows 95/98/ME"},
      {"98 SE", 1, 4, 10, " A ", 0, true, true, 0x10051, "Windows 98 SE", "Windows 95/98/ME"},
      {"98, A first", 1, 4, 10, "A", 0, true, true, 0x10050, "Windows 98", "Windows 95/98/ME"},
      {"Me", 1, 4, 90, "", 0, true, true, 0x1005A, "Windows Me", "Windows 95/98/ME"},
      {"9x minor 3", 1, 4, 3, "", 0, true, true, 0, "Unknown Windows", "Unknown Windows Platform"},
      {"9x major 5", 1, 5, 0, "", 0, true, true, 0, "Unknown Windows", "Unknown Windows Platform"},
      {"NT 3.51", 2, 3, 51, "", 0, true, true, 0x20003, "Windows NT 3", "Windows NT/2000/XP"},
      {"NT 4", 2, 4, 0, "Service Pack 6", 0, true, true, 0x20004, "Windows NT 4", "Windows NT/2000/XP"},
      {"2000", 2, 5, 0, "", 0, true, true, 0x20005, "Windows 2000", "Windows NT/2000/XP"},
      {"XP Home", 2, 5, 1, "", 0x200, true, true, 0x2003C, "Windows XP Home", "Windows NT/2000/XP"},
      {"XP Professional", 2, 5, 1, "", 0x100, true, true, 0x2003D, "Windows XP Professional", "Windows NT/2000/XP"},
      {"XP, no extended record", 2, 5, 1, "", 0x200, true, false, 0, "Unknown Windows", "Unknown Windows Platform"},
      {"NT 5.2", 2, 5, 2, "", 0, true, true, 0, "Unknown Windows", "Unknown Windows Platform"},
      {"NT 6.0", 2, 6, 0, "", 0, true, true, 0, "Unknown Windows", "Unknown Windows Platform"},
      {"Win32s", 0, 3, 10, "", 0, true, true, 0, "Unknown Windows", "Unknown Windows Platform"},
      {"Linux", VER_PLATFORM_LINUX, 4, 10, " A", 0, true, true, 0, "Unknown Windows", "Unknown Windows Platform"},
      {"query fails", 2, 4, 0, "", 0, false, true, 0, "Unknown Windows", "Unknown Windows Platform"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InjectedVersion version(c.platform, c.major, c.minor, c.csd, c.suite, c.basic, c.extended);
    // The family is a single bit of the code: 0x10050 gives 0x10000, 0x2003C gives 0x20000, and
    // the unknown code 0 gives 0.
    const std::uint32_t platform = (c.code & 0x10000) != 0 ? 0x10000 : c.code & 0x20000;
    EXPECT_EQ(GetWindowsVersion(), c.code);
    EXPECT_EQ(GetWindowsPlatform(), platform);
    EXPECT_EQ(Text(GetWindowsVersionString()), c.text);
    EXPECT_EQ(Text(GetWindowsPlatformString()), c.platformText);
    EXPECT_EQ(IsWindowsNT(), platform == 0x20000 ? 1 : 0);
    EXPECT_EQ(IsWindows9x(), platform == 0x10000 ? 1 : 0);
    // 95 and 98 each have two codes, and the test for the release must accept both, so OSR2 still
    // counts as Windows 95.
    EXPECT_EQ(IsWindows95(), c.code == 0x10032 || c.code == 0x10033 ? 1 : 0);
    EXPECT_EQ(IsWindows98(), c.code == 0x10050 || c.code == 0x10051 ? 1 : 0);
    EXPECT_EQ(IsWindowsMe(), c.code == 0x1005A ? 1 : 0);
    EXPECT_EQ(IsWindowsNT4(), c.code == 0x20004 ? 1 : 0);
  }
}

// No record is injected here, so the queries describe the machine that runs the test.
TEST(SystemInfoVersion, ThisSystemIsNoWindows) {
  EXPECT_EQ(GetWindowsVersion(), 0u);
  EXPECT_EQ(GetWindowsPlatform(), 0u);
  EXPECT_EQ(Text(GetWindowsVersionString()), "Unknown Windows");
  EXPECT_EQ(Text(GetWindowsPlatformString()), "Unknown Windows Platform");
  for (int (*test)() : {IsWindowsNT, IsWindows9x, IsWindows95, IsWindows98, IsWindowsMe, IsWindowsNT4}) EXPECT_EQ(test(), 0);
}

TEST_F(SystemFolders, TheWindows95FamilyHasNoProfilesAndEveryoneAdministers) {
  // The shared profile lies one level below profiles, because GetProfilesDir is expected to answer
  // with the parent of the shared profile's folder.
  const std::string allUsers = MakeFolder(m_root + "/profiles/All Users");
  ScopedEnvironment profile("ALLUSERSPROFILE", allUsers.c_str());
  {
    // The folder and the variable are in place during this block, so the empty answers are due to
    // the version record. The block ends before the XP record is injected, which keeps the two
    // overrides from overlapping.
    InjectedVersion version(1, 4, 10, " A ");
    EXPECT_EQ(Text(GetUserDir()), "");
    EXPECT_EQ(Text(GetAllUsersProfileDir()), "");
    EXPECT_EQ(Text(GetProfilesDir()), "");
    EXPECT_EQ(IsUserAdmin(), 1);
  }
  InjectedVersion version(2, 5, 1, "Service Pack 2", 0x100);
  EXPECT_EQ(Text(GetUserDir()), TestHome() + "/");
  EXPECT_EQ(Text(GetAllUsersProfileDir()), allUsers + "/");
  EXPECT_EQ(Text(GetProfilesDir()), m_root + "/profiles/");
}

// ---- Folders ----

TEST_F(SystemFolders, ProfilesWithoutASharedProfile) {
  {
    // A null value stands for a variable that is not set. The profiles folder then falls back to
    // /home, where the machine has one.
    ScopedEnvironment profile("ALLUSERSPROFILE", nullptr);
    EXPECT_EQ(Text(GetAllUsersProfileDir()), "");
    EXPECT_EQ(Text(GetProfilesDir()), std::filesystem::is_directory("/home") ? "/home/" : "");
  }
  // A relative path is refused, and so is an absolute one that does not exist. Neither is replaced
  // by some other folder.
  for (const char* unusable : {"relative/profile", "/no/such/profile"}) {
    SCOPED_TRACE(unusable);
    ScopedEnvironment profile("ALLUSERSPROFILE", unusable);
    EXPECT_EQ(Text(GetAllUsersProfileDir()), "");
  }
}

TEST_F(SystemFolders, UserFoldersFollowTheXdgUserDirectories) {
  const std::string home = TestHome();
  // The literal is split after \xA4 because a hex escape takes in all hex digits that follow, and
  // the c of "che" is one. $HOME has to be expanded by the reader, and the slash after Dokumente
  // must not be doubled in the answer.
  std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Arbeitsfl\xC3\xA4" "che\"\n"
                                                     "XDG_DOCUMENTS_DIR=\"" << m_root << "/Dokumente/\"\n";
  EXPECT_EQ(Text(GetUserDesktopDir()), "") << "named, but not there";
  MakeFolder(home + "/Arbeitsfl\xC3\xA4" "che");
  MakeFolder(m_root + "/Dokumente");
  EXPECT_EQ(Text(GetUserDesktopDir()), home + "/Arbeitsfl\xC3\xA4" "che/");
  EXPECT_EQ(Text(GetUserDocumentsDir()), m_root + "/Dokumente/");

  // Without an entry the desktop is ~/Desktop, and the documents folder has none.
  std::ofstream(home + "/.config/user-dirs.dirs") << "# nothing set\n";
  // Even the default is reported only once it exists, so the answer is empty until the folder is
  // made on the next line.
  EXPECT_EQ(Text(GetUserDesktopDir()), "");
  MakeFolder(home + "/Desktop");
  EXPECT_EQ(Text(GetUserDesktopDir()), home + "/Desktop/");
  EXPECT_EQ(Text(GetUserDocumentsDir()), "");
}

TEST_F(SystemFolders, ShellFoldersStandInWhereTheSystemHasNoFolder) {
  PrivateRegistry registry;
  const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  const std::string recent = MakeFolder(m_root + "/Recent");
  const std::string startup = MakeFolder(m_root + "/Startup");
  // Builds the Windows spelling of an existing folder: a drive, then backslashes. ReadShellFolder
  // must return it unchanged, whereas the folder call turns the slashes, keeps the C: and adds the
  // final slash.
  std::string backslashed = "C:" + recent;
  for (char& c : backslashed) c = c == '/' ? '\\' : c;
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, key, "Recent", backslashed.c_str()), 0u);
  // This folder is not created, so the entry must be passed over instead of being returned as a
  // path that leads nowhere.
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, key, "NetHood", (m_root + "/gone").c_str()), 0u);
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, key, "Startup", startup.c_str()), 0u);
  // The extra slashes at the end must be reduced to the single one that folder answers carry.
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, key, "Personal", (startup + "///").c_str()), 0u);
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, key, "Start Menu", 5), 0u);

  EXPECT_EQ(Text(ReadShellFolder("Recent")), backslashed);
  EXPECT_EQ(Text(ReadShellFolder("Cookies")), "");
  // A null name is answered like an entry that does not exist.
  EXPECT_EQ(Text(ReadShellFolder(nullptr)), "");
  EXPECT_EQ(Text(GetUserRecentDocumentsDir()), "C:" + recent + "/");
  EXPECT_EQ(Text(GetUserNethoodDir()), "");
  EXPECT_EQ(Text(GetUserAutostartDir()), startup + "/");
  EXPECT_EQ(Text(GetUserDocumentsDir()), startup + "/");
  EXPECT_EQ(Text(GetUserStartMenuDir()), "") << "a number is no folder";

  // Once the system's own folder exists it comes first.
  MakeFolder(TestHome() + "/.config/autostart");
  // The registry entry for Startup is still there and still valid, so this answer shows the order
  // of the two sources and not merely a missing entry.
  EXPECT_EQ(Text(GetUserAutostartDir()), TestHome() + "/.config/autostart/");
  MakeFolder(TestHome() + "/.local/share/applications");
  EXPECT_EQ(Text(GetUserStartMenuDir()), TestHome() + "/.local/share/applications/");
}

TEST_F(SystemFolders, ApplicationDataFallsBackOnlyOnWindows95) {
  PrivateRegistry registry;
  const std::string stored = MakeFolder(m_root + "/Application Data");
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, "SOFTWARE/Microsoft/Windows/CurrentVersion/Explorer/Shell Folders",
                              "AppData", stored.c_str()),
            0u);
  {
    // The variable names a folder that is not there yet. Without an injected version the stored
    // registry folder is not used and the answer is empty; the Windows 95 record below makes the
    // same call return it.
    ScopedEnvironment data("XDG_DATA_HOME", (m_root + "/data").c_str());
    EXPECT_EQ(Text(GetUserApplicationDataDir()), "");
    InjectedVersion version(1, 4, 0, " C");
    EXPECT_EQ(Text(GetUserApplicationDataDir()), stored + "/");
    MakeFolder(m_root + "/data");
    // The Windows 95 record is still in force, so an existing data folder comes before the
    // registry there as well.
    EXPECT_EQ(Text(GetUserApplicationDataDir()), m_root + "/data/");
  }
  // A relative XDG_DATA_HOME is ignored, and ~/.local/share takes its place.
  ScopedEnvironment data("XDG_DATA_HOME", "relative/data");
  MakeFolder(TestHome() + "/.local/share");
  EXPECT_EQ(Text(GetUserApplicationDataDir()), TestHome() + "/.local/share/");
}

TEST_F(SystemFolders, TemporaryFolder) {
  // A TMPDIR that is relative, missing or empty leads to /tmp/, and a usable one ends in exactly
  // one slash however many it was given.
  const struct {
    const char* name;
    std::string tmpdir;
    std::string expected;
  } cases[] = {
      {"own folder", m_root, m_root + "/"},
      {"doubled slashes", m_root + "//", m_root + "/"},
      {"relative", "tmp", "/tmp/"},
      {"missing", m_root + "/missing", "/tmp/"},
      {"empty", "", "/tmp/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment tmpdir("TMPDIR", c.tmpdir.c_str());
    EXPECT_EQ(Text(GetTempDir()), c.expected);
  }
}

TEST(SystemInfoFolders, CommonFolders) {
  // Which of these folders exist depends on the machine, so the expectation is worked out on the
  // spot: the folder with a slash, or nothing.
  const auto expected = [](const char* folder) {
    return std::filesystem::is_directory(folder) ? std::string(folder) + "/" : std::string();
  };
  EXPECT_EQ(Text(GetAllUsersDesktopDir()), "");
  EXPECT_EQ(Text(GetAllUsersStartMenuDir()), expected("/usr/share/applications"));
  EXPECT_EQ(Text(GetAllUsersAutostartDir()), expected("/etc/xdg/autostart"));
  EXPECT_EQ(Text(GetWindowsDir()), "/etc/");
  const std::string system = Text(GetWindowsSystemDir());
  // The system folder is recognised by the C library inside it, since its path differs between
  // distributions. The answer ends in a slash, so the file name can follow directly.
  EXPECT_TRUE(std::filesystem::exists(system + "libc.so.6")) << system;
  // Folder numbers that are not known, negative ones included, give an empty string.
  EXPECT_EQ(Text(GetSpecialFolderDir(0x99)), "");
  EXPECT_EQ(Text(GetSpecialFolderDir(-1)), "");
}

// ---- Program location ----

TEST(SystemInfoProgram, ExecutablePathAndItsParts) {
  const std::string exe = std::filesystem::canonical("/proc/self/exe").string();
  EXPECT_EQ(Text(GetExePath()), exe);
  // The folder keeps the slash found by rfind and the file name starts right after it, so the two
  // parts joined give the full path again.
  EXPECT_EQ(Text(GetExeDir()), exe.substr(0, exe.rfind('/') + 1));
  EXPECT_EQ(Text(GetExeFile()), exe.substr(exe.rfind('/') + 1));
  // The modules are linked into this test program statically.
  EXPECT_EQ(Text(GetModulePath()), exe);
  EXPECT_EQ(Text(GetModuleDir()), Text(GetExeDir()));
  EXPECT_EQ(Text(GetModuleFile()), Text(GetExeFile()));
}

// ---- User ----

TEST(SystemInfoUser, SidText) {
  // Each row gives the revision, the number of sub-authorities, the six authority bytes with the
  // highest first, and the sub-authorities. The authority is written in decimal while its two
  // highest bytes are zero, as in 4294967295, and otherwise as twelve hex digits, as in
  // 0x000100000000.
  const struct {
    const char* name;
    _SID sid;
    const char* expected;
  } cases[] = {
      {"administrators", {1, 2, {{0, 0, 0, 0, 0, 5}}, {32, 544}}, "S-1-5-32-544"},
      {"unix user", {1, 2, {{0, 0, 0, 0, 0, 22}}, {1, 1000}}, "S-1-22-1-1000"},
      {"no sub-authority", {1, 0, {{0, 0, 0, 0, 0, 1}}, {}}, "S-1-1"},
      {"four-byte authority", {1, 1, {{0, 0, 0xFF, 0xFF, 0xFF, 0xFF}}, {0}}, "S-1-4294967295-0"},
      {"six-byte authority", {1, 1, {{0x01, 0x02, 0x0A, 0x0B, 0x00, 0xFF}}, {7}}, "S-1-0x01020a0b00ff-7"},
      {"second byte set", {1, 0, {{0, 1, 0, 0, 0, 0}}, {}}, "S-1-0x000100000000"},
      {"longest",
       {1, 15, {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, {4294967295u, 4294967295u, 4294967295u, 4294967295u, 4294967295u,
                                                       4294967295u, 4294967295u, 4294967295u, 4294967295u, 4294967295u,
                                                       4294967295u, 4294967295u, 4294967295u, 4294967295u, 4294967295u}},
       "S-1-0xffffffffffff-4294967295-4294967295-4294967295-4294967295-4294967295-4294967295-4294967295-4294967295-"
       "4294967295-4294967295-4294967295-4294967295-4294967295-4294967295-4294967295"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The required size is a bound computed from the count, not the length of the text: with two
    // sub-authorities it is 28 + 24 = 52, although S-1-5-32-544 takes 13 characters with its end.
    const std::uint32_t needed = 28 + 12 * c.sid.SubAuthorityCount;
    std::vector<char> text(needed, 'x');
    // One byte less than the bound is refused, even where the text itself would fit. The call then
    // stores the bound in size, which makes the second call succeed.
    std::uint32_t size = needed - 1;
    EXPECT_EQ(SidToText(&c.sid, text.data(), &size), 0);
    EXPECT_EQ(GetSystemInfoLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, needed);
    EXPECT_EQ(std::string(text.data(), text.size()), std::string(needed, 'x')) << "nothing written on failure";
    ASSERT_EQ(SidToText(&c.sid, text.data(), &size), 1);
    EXPECT_EQ(GetSystemInfoLastError(), 0u);
    EXPECT_STREQ(text.data(), c.expected);
    EXPECT_EQ(size, needed);
  }
}

TEST(SystemInfoUser, SidTextRefusals) {
  const _SID good{1, 2, {{0, 0, 0, 0, 0, 5}}, {32, 544}};
  char text[100];
  std::uint32_t size = 0;
  // A null buffer with size 0 is the way to ask for the size: it fails with the error for a short
  // buffer and sets size to 28 + 2 * 12 = 52.
  EXPECT_EQ(SidToText(&good, nullptr, &size), 0) << "asking for the size";
  EXPECT_EQ(GetSystemInfoLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 52u);

  // The invalid identifiers are a revision other than 1, a count above the limit of 15, and a null
  // pointer. For these size must keep its value, since there is no sensible bound to report.
  const _SID revision2{2, 2, {{0, 0, 0, 0, 0, 5}}, {32, 544}};
  const _SID tooMany{1, 16, {{0, 0, 0, 0, 0, 5}}, {}};
  for (const _SID* invalid : {&revision2, &tooMany, static_cast<const _SID*>(nullptr)}) {
    size = sizeof text;
    EXPECT_EQ(SidToText(invalid, text, &size), 0);
    EXPECT_EQ(GetSystemInfoLastError(), ERROR_INVALID_SID);
    EXPECT_EQ(size, sizeof text);
  }
  EXPECT_EQ(SidToText(&good, text, nullptr), 0);
  EXPECT_EQ(GetSystemInfoLastError(), ERROR_INVALID_PARAMETER);
  size = sizeof text;
  // With a size above zero the caller claims to have a buffer, so a null one is a bad parameter
  // here and not a question about the size.
  EXPECT_EQ(SidToText(&good, nullptr, &size), 0);
  EXPECT_EQ(GetSystemInfoLastError(), ERROR_INVALID_PARAMETER);
}

TEST(SystemInfoUser, TheProcessUser) {
  // The effective user is compared, since that is the identity the process acts under.
  const struct passwd* user = getpwuid(geteuid());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(Text(GetUserName()), user->pw_name);
  EXPECT_EQ(Text(GetUserSID()), "S-1-22-1-" + std::to_string(geteuid()));

  bool administrator = geteuid() == 0;
  // The first call asks how many groups there are. The extra element keeps the vector from being
  // empty, because a size of 0 in the second call would again just ask for the number; that call's
  // result then trims the vector.
  std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)) + 1);
  groups.resize(static_cast<std::size_t>(getgroups(static_cast<int>(groups.size()), groups.data())));
  // POSIX leaves open whether getgroups includes the effective group, so it is added by hand. A
  // duplicate does no harm to the search.
  groups.push_back(getegid());
  for (const char* name : {"sudo", "wheel", "admin"}) {
    const struct group* group = getgrnam(name);
    // A machine need not have all three groups, so a null entry is skipped.
    for (gid_t gid : groups) administrator = administrator || (group != nullptr && group->gr_gid == gid);
  }
  EXPECT_EQ(IsUserAdmin(), administrator ? 1 : 0);
}

// ---- Drives ----

TEST(SystemInfoDevices, KindsOfTheDrives) {
  DriveMapMachine machine;
  // A device is exactly one letter and a colon, in either case. "C:/" is therefore no device but
  // still a directory, and a mapped letter whose device or folder is gone counts as neither.
  const struct {
    const char* device;
    int isDevice, fixed, cdrom, removable, readOnly, network;
    const char* fileSystem;
    int directory;
  } cases[] = {
      {"C:", 1, 1, 0, 0, 0, 0, "ext4", 1},
      {"c:", 1, 1, 0, 0, 0, 0, "ext4", 1},
      {"D:", 1, 0, 0, 0, 0, 1, "nfs4", 1},
      {"G:", 1, 0, 1, 0, 1, 0, "udf", 1},
      {"H:", 1, 0, 1, 0, 1, 0, "", 1},  // optical drive without disc: still a folder
      {"S:", 1, 0, 0, 1, 0, 0, "vfat", 1},
      {"M:", 1, 1, 0, 0, 0, 0, "ext4", 1},
      {"N:", 0, 0, 0, 0, 0, 0, "", 0},  // device unplugged
      {"Q:", 0, 0, 0, 0, 0, 0, "", 0},  // folder gone
      {"Z:", 0, 0, 0, 0, 0, 0, "", 0},  // letter not in use
      {"C:/", 0, 0, 0, 0, 0, 0, "", 1},
      {"C", 0, 0, 0, 0, 0, 0, "", 0},
      {"CC:", 0, 0, 0, 0, 0, 0, "", 0},
      {"1:", 0, 0, 0, 0, 0, 0, "", 0},
      {"", 0, 0, 0, 0, 0, 0, "", 0},
      {nullptr, 0, 0, 0, 0, 0, 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device != nullptr ? c.device : "null");
    EXPECT_EQ(IsDevice(c.device), c.isDevice);
    EXPECT_EQ(IsDeviceFixed(c.device), c.fixed);
    EXPECT_EQ(IsDeviceCDROM(c.device), c.cdrom);
    EXPECT_EQ(IsDeviceRemoveable(c.device), c.removable);
    EXPECT_EQ(IsDeviceReadOnly(c.device), c.readOnly);
    EXPECT_EQ(IsDeviceNetwork(c.device), c.network);
    EXPECT_EQ(Text(GetDeviceFileSystemName(c.device)), c.fileSystem);
    EXPECT_EQ(IsDirectory(c.device), c.directory);
    // Label and recycle folder are checked for names that are no device, where both must be empty
    // instead of null.
    if (c.isDevice == 0) {
      EXPECT_EQ(Text(GetDeviceLabel(c.device)), "");
      EXPECT_EQ(Text(GetRecycleDir(c.device)), "");
    }
  }
}

TEST(SystemInfoDevices, RoomOfTheDrives) {
  DriveMapMachine machine;
  // H: is a drive without a disc: it has no room, but that is a valid answer and not an error.
  // Names that are no device give the same zeros with an error code.
  const struct {
    const char* device;
    unsigned int result;
  } empty[] = {{"H:", RESULT_OK}, {"Q:", RESULT_NOT_A_DEVICE}, {"Z:", RESULT_NOT_A_DEVICE}, {nullptr, RESULT_NOT_A_DEVICE}};
  for (const auto& c : empty) {
    SCOPED_TRACE(c.device != nullptr ? c.device : "null");
    // The values start at -1 so that a zero afterwards proves the call has written it, on failure
    // too.
    double total = -1, used = -1, free = -1;
    EXPECT_EQ(GetDeviceSpace(c.device, &total, &used, &free), c.result);
    EXPECT_EQ(total, 0.0);
    EXPECT_EQ(used, 0.0);
    EXPECT_EQ(free, 0.0);
    EXPECT_EQ(GetDeviceTotalSpace(c.device), 0.0);
    EXPECT_EQ(GetDeviceTotalSpaceKB(c.device), 0u);
    EXPECT_EQ(GetDeviceFreeSpaceMB(c.device), 0u);
  }
  // A drive that names an unmounted folder has no file system to ask.
  EXPECT_EQ(GetDeviceSpace("D:", nullptr, nullptr, nullptr), RESULT_SYSTEM_ERROR);

  struct statvfs info;
  ASSERT_EQ(statvfs(machine.Folder().c_str(), &info), 0);
  double total = 0;
  // Callers may pass null for figures they do not want.
  EXPECT_EQ(GetDeviceSpace("M:", &total, nullptr, nullptr), RESULT_OK);
  // statvfs counts f_blocks in units of f_frsize, not of f_bsize, so this is the product that
  // gives bytes.
  EXPECT_EQ(total, static_cast<double>(info.f_blocks) * static_cast<double>(info.f_frsize));
}

TEST(SystemInfoDevices, DriveCIsTheRootWithTheRoomStatvfsReports) {
  ASSERT_EQ(IsDevice("C:"), 1);
  struct statvfs info;
  ASSERT_EQ(statvfs("/", &info), 0);
  const double unit = static_cast<double>(info.f_frsize);
  const double total = static_cast<double>(info.f_blocks) * unit;
  double reportedTotal = 0, used = 0, free = 0;
  ASSERT_EQ(GetDeviceSpace("C:", &reportedTotal, &used, &free), RESULT_OK);
  EXPECT_EQ(reportedTotal, total);
  EXPECT_EQ(GetDeviceTotalSpace("C:"), total);
  // Other processes write meanwhile: the free figures may move a little between the calls.
  const double slack = 256.0 * 1048576.0;
  // The free figure is f_bavail, what ordinary users may still fill. The used figure is taken from
  // f_bfree, which also contains blocks reserved for root, so used and free together can be less
  // than the total.
  EXPECT_NEAR(free, static_cast<double>(info.f_bavail) * unit, slack);
  EXPECT_NEAR(used, total - static_cast<double>(info.f_bfree) * unit, slack);
  EXPECT_NEAR(GetDeviceFreeSpace("C:"), free, slack);
  EXPECT_NEAR(GetDeviceUsedSpace("C:"), used, slack);
  // The total does not move while other processes write, so it is compared exactly, in contrast to
  // the free and used figures.
  EXPECT_EQ(GetDeviceTotalSpaceMB("C:"), static_cast<std::uint32_t>(total / 1048576.0));
  EXPECT_EQ(GetDeviceTotalSpaceKB("C:"), corvella_sysinfo::SpaceInUnits(total, 1024.0));
  // The tolerance is divided by the same unit as the value, so it remains 256 MiB in kilobytes
  // here and in megabytes below.
  EXPECT_NEAR(GetDeviceFreeSpaceKB("C:"), free / 1024.0, slack / 1024.0);
  EXPECT_NEAR(GetDeviceUsedSpaceMB("C:"), used / 1048576.0, slack / 1048576.0);
}

// Converting a double that does not fit into 32 bits is undefined in C++, so values that are too
// large, negative or not a number need an answer of their own: the largest value for the first, 0
// for the others.
TEST(SystemInfoDevices, SpaceUnitsAreTruncatedAndHeldAtTheLargestValue) {
  // This is 2 to the power of 32, the first count that no longer fits. (four - 2) * 1024 + 1023
  // bytes are cut to 0xFFFFFFFE units, (four - 1) * 1024 reach the largest value exactly, and four
  // * 1024 are held there.
  const double four = 4294967296.0;
  const struct {
    double bytes;
    double unit;
    std::uint32_t expected;
  } cases[] = {
      {0, 1024, 0},
      {1023, 1024, 0},
      {2047, 1024, 1},
      {(four - 2) * 1024 + 1023, 1024, 0xFFFFFFFEu},
      {(four - 1) * 1024, 1024, 0xFFFFFFFFu},
      {four * 1024, 1024, 0xFFFFFFFFu},
      {1e30, 1024, 0xFFFFFFFFu},
      {500 * 1073741824.0, 1048576, 512000},
      {four * 1048576 * 3, 1048576, 0xFFFFFFFFu},
      {-5, 1024, 0},
      {std::nan(""), 1024, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(corvella_sysinfo::SpaceInUnits(c.bytes, c.unit), c.expected);
  }
}

TEST(SystemInfoDevices, RecycleFolderOfADrive) {
  DriveMapMachine machine;
  const std::string sid = Text(GetUserSID());
  EXPECT_EQ(Text(GetRecycleDir("M:")), "");
  std::filesystem::create_directories(machine.Folder() + "/recycler/" + sid);
  // The answer is built on the drive name as the caller wrote it, not on the folder behind it,
  // which is why the later query for m: returns a small m.
  EXPECT_EQ(Text(GetRecycleDir("M:")), "M:/recycler/" + sid + "/");
  {
    InjectedVersion version(1, 4, 90);
    EXPECT_EQ(Text(GetRecycleDir("M:")), "") << "no per-user folders on the Windows 95 family";
  }
  // The shared folder comes first, so a per-user folder inside it is never reached.
  std::filesystem::create_directories(machine.Folder() + "/recycled/" + sid);
  // Both folders exist by now, so this also settles their order.
  EXPECT_EQ(Text(GetRecycleDir("m:")), "m:/recycled/");
  EXPECT_EQ(Text(GetRecycleDir("H:")), "");
}

// ---- Network ----

TEST(SystemInfoNetwork, AddressOfThisComputer) {
  const std::string lan = Text(GetIPAddressLAN());
  unsigned a, b, c, d;
  char rest;
  // The %c at the end catches text after the fourth number: a plain address gives four
  // conversions, one with anything behind it gives five.
  EXPECT_EQ(std::sscanf(lan.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest), 4) << lan;
  // Some Linux distributions list the computer's own name under this loopback address in the hosts
  // file, and other computers cannot reach it.
  EXPECT_NE(lan, "127.0.1.1");
  EXPECT_EQ(Text(GetIPAddressWAN()), lan);
}

// ---- Every operation on this machine ----

TEST(SystemInfo, EveryOperationAnswersAndFoldersEndInOneSlash) {
  // std::function holds the plain functions and the lambda alike; GetRecycleDir needs the lambda
  // because it takes a drive.
  const struct {
    const char* name;
    std::function<CStr()> query;
  } folders[] = {
      {"GetWindowsDir", GetWindowsDir},
      {"GetWindowsSystemDir", GetWindowsSystemDir},
      {"GetTempDir", GetTempDir},
      {"GetAllUsersProfileDir", GetAllUsersProfileDir},
      {"GetProfilesDir", GetProfilesDir},
      {"GetAllUsersDesktopDir", GetAllUsersDesktopDir},
      {"GetAllUsersStartMenuDir", GetAllUsersStartMenuDir},
      {"GetAllUsersAutostartDir", GetAllUsersAutostartDir},
      {"GetUserDir", GetUserDir},
      {"GetUserDesktopDir", GetUserDesktopDir},
      {"GetUserStartMenuDir", GetUserStartMenuDir},
      {"GetUserAutostartDir", GetUserAutostartDir},
      {"GetUserDocumentsDir", GetUserDocumentsDir},
      {"GetUserApplicationDataDir", GetUserApplicationDataDir},
      {"GetUserRecentDocumentsDir", GetUserRecentDocumentsDir},
      {"GetUserNethoodDir", GetUserNethoodDir},
      {"GetExeDir", GetExeDir},
      {"GetModuleDir", GetModuleDir},
      {"GetRecycleDir", [] { return GetRecycleDir("C:"); }},
  };
  for (const auto& folder : folders) {
    SCOPED_TRACE(folder.name);
    const CStr value = folder.query();
    ASSERT_NE(static_cast<const char*>(value), nullptr);
    const std::string text(value);
    // An empty answer is allowed, as not every machine has each of these folders. What is
    // returned, however, has to exist.
    if (text.empty()) continue;
    EXPECT_EQ(text.back(), '/');
    // The root "/" is its own final slash. The size test comes first and keeps the index from
    // running below the start of the text.
    EXPECT_TRUE(text.size() == 1 || text[text.size() - 2] != '/') << text;
    EXPECT_EQ(text.find('\\'), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::is_directory(text)) << text;
  }
  // These texts may be empty on some machines, but a caller must be able to use them without
  // testing for null.
  for (const CStr& text : {GetExePath(), GetExeFile(), GetModulePath(), GetModuleFile(), GetWindowsVersionString(),
                           GetWindowsPlatformString(), GetUserName(), GetUserSID(), GetIPAddressLAN(), GetIPAddressWAN(),
                           GetDeviceFileSystemName("C:"), GetDeviceLabel("C:")}) {
    EXPECT_NE(static_cast<const char*>(text), nullptr);
  }
  EXPECT_FALSE(GetUserDir().IsEmpty());
  EXPECT_FALSE(GetTempDir().IsEmpty());
  EXPECT_FALSE(GetExePath().IsEmpty());
  EXPECT_FALSE(GetUserName().IsEmpty());
  // The kinds exclude each other, so at most one of the four may answer 1. None at all is accepted
  // too, since the kind of the root drive depends on the machine.
  EXPECT_EQ(IsDeviceFixed("C:") + IsDeviceRemoveable("C:") + IsDeviceNetwork("C:") + IsDeviceCDROM("C:") <= 1, true);
  EXPECT_GE(GetDeviceUsedSpace("C:"), 0.0);
}

}  // namespace

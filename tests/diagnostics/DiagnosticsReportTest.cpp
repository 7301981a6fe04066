/*
 * Runs the diagnostics report without its dialog and checks what reaches the callback and what
 * RunDiagnostics returns. A CFixedDiagnosticsSource supplies the folders, files and windows, and a
 * CReportRecorder provides the callback and keeps the calls, which the tests read back as lines,
 * statuses or events. The recorder has to live as long as the run that reports to it. Each test
 * sets up a PrivateRegistry first, because the report also reads the registry and some tests write
 * or delete keys there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corvella/Registry.h"
#include "diagnostics/ReportRecorder.h"
#include "support/PrivateRegistry.h"
#include "support/ScopedEnvironment.h"
#include "support/TestEnvironment.h"

namespace {

// Local time two hours ahead of UTC, so that the local and the UTC time lines differ; restored
// with the old zone when the object goes.
class FixedTimeZone {
 public:
  // A zone in TZ counts its hours with the sign turned round, so -2 means two hours ahead:
  // 22:13:21 UTC becomes 00:13:21 on the next day.
  FixedTimeZone() : m_zone("TZ", "XYZ-2") { tzset(); }
  ~FixedTimeZone() { tzset(); }

 private:
  ScopedEnvironment m_zone;
};

// The first four bytes are easy to find in exported text as "de,ad,be,ef", which is what the
// known-answer test searches for.
const unsigned char kSeed[20] = {0xde, 0xad, 0xbe, 0xef, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// The fixed system of the known-answer report: folders with and without version information
// and a failed listing, three windows of which one has gone and one is a file browser, and
// product settings that hold the random seed.
void FixTheSystem(CFixedDiagnosticsSource& source) {
  source.folders["C:/Program Files/Corvella/"] = FixedFolder{{
      {"C:/Program Files/Corvella/Coffer.exe", 1234, ""},
      {"C:/Program Files/Corvella/corvella.dll", 50000, "5.1.2600.0"},
  }};
  source.folders["C:/WINDOWS/"] = FixedFolder{{{"C:/WINDOWS/win.ini", 512, ""}}, 221};
  source.folders["C:/WINDOWS/system32/"] = FixedFolder{};
  // 0x1400003 is in the list but gets no entry in windowInfo: it is the window that has gone when
  // its details are asked for.
  source.windows = {0x1200001, 0x1400003, 0x1600005};
  source.windowInfo[0x1200001] = DiagWindowInfo{"Coffer", "CofferMain", 0, 4242, 0, 1};
  source.windowInfo[0x1600005] = DiagWindowInfo{"My Documents", "CabinetWClass", 0x1200001, 17, 0, 0};
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, "SOFTWARE/Corvella/Coffer/6", "Language", "DE"), 0u);
  ASSERT_EQ(RegistrySetBinary(HKEY_LOCAL_MACHINE, "SOFTWARE/Corvella/Coffer/6/Random", "Seed", kSeed, sizeof kSeed), 0u);
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, "SOFTWARE/Corvella/Coffer/6", "StartHidden", 1), 0u);
}

// A file that can't be opened gives no lines, so the caller has to check that the result isn't
// empty.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

TEST(DiagnosticsReport, FixedSystemGivesTheKnownReport) {
  PrivateRegistry registry;
  FixedTimeZone zone;
  CFixedDiagnosticsSource source;
  FixTheSystem(source);
  CReportRecorder recorder;
  const CBFXCallback callback = recorder.Record();
  // This address belongs to no widget, so it can be passed on and compared but must not be
  // dereferenced.
  QWidget* const window = reinterpret_cast<QWidget*>(0x5000);

  EXPECT_EQ(RunDiagnostics(&callback, window, source), 0u);
  EXPECT_EQ(source.visualWindow, window) << "the dialog scaling is the given window's";

  const std::vector<std::string> expected =
      ReadLines(std::string(CORVELLA_TEST_FIXTURES) + "/diagnostics/fixtures/fixed-system-report.txt");
  ASSERT_FALSE(expected.empty());
  const std::vector<std::string> actual = recorder.Transcript();
  // Compares up to the shorter list and stops at the first difference, since one extra line shifts
  // all that follow. The sizes are compared afterwards to catch a report that breaks off early or
  // goes on too long.
  for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
    ASSERT_EQ(actual[i], expected[i]) << "call " << i + 1;
  }
  EXPECT_EQ(actual.size(), expected.size());
  for (const std::string& line : recorder.Lines()) {
    EXPECT_EQ(line.find("de,ad,be,ef"), std::string::npos) << "the random seed stays out of the report";
  }
}

TEST(DiagnosticsReport, WithoutCallbackFunctionTheReportRunsToItsEnd) {
  PrivateRegistry registry;
  CFixedDiagnosticsSource source;
  // Two ways of having nobody to answer a poll: a callback record with a null function, and no
  // record at all. Both let the report go on, so the result is 0.
  const CBFXCallback silent{nullptr, 7, nullptr};
  EXPECT_EQ(RunDiagnostics(&silent, nullptr, source), 0u);
  EXPECT_EQ(RunDiagnostics(nullptr, nullptr, source), 0u);
}

TEST(DiagnosticsReport, StopAnswerEndsTheReportAtTheNextPoll) {
  PrivateRegistry registry;
  // Each case names the line from which polls answer 40 and the last lines the report still
  // writes. How much follows that line depends on where the next poll comes, so the tails differ.
  // Window numbers are written in decimal: 18874369 is 0x1200001, the first window.
  const struct {
    const char* name;
    const char* cancelAfterLine;  // polls answer 40 from this line on
    std::vector<std::string> tail;
  } cases[] = {
      {"after the first part", "FormatUTCTime() = \"Tuesday, November 14, 2023 22:13:21\"",
       {"[Report Information]", "FormatTime() = \"Wed Nov 15 00:13:21 2023\"",
        "FormatUTCTime() = \"Tuesday, November 14, 2023 22:13:21\"", "", "Report canceled by user."}},
      // The poll before the second file ends the folder at once, without its closing line.
      {"inside a folder", "C:/Program Files/Corvella/Coffer.exe 1234 Byte(s)",
       {"GetFileObjectNameComponent() = \"Corvella\"", "C:/Program Files/Corvella/Coffer.exe 1234 Byte(s)",
        "Report canceled by user."}},
      // The poll after the first window ends the list; the part's closing line still follows.
      {"inside the file browser list", "[Explorer Enumeration]",
       {"[Explorer Enumeration]", "", "", "Report canceled by user."}},
      {"inside the window list", "hWnd = 18874369",
       {"ProcessID = 4242", "ThreadID = 0", "IsWindowVisible = TRUE", "", "Report canceled by user."}},
      {"inside the registry", "[Registry]", {"[Registry]", "", "", "Report canceled by user."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FixedTimeZone zone;
    CFixedDiagnosticsSource source;
    FixTheSystem(source);
    // The registry's first group is empty here, so the stop comes right after it.
    ASSERT_EQ(RegistryDeleteKey(HKEY_CURRENT_USER, "SOFTWARE/Corvella"), 0u);
    ASSERT_EQ(RegistryDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE/Corvella"), 0u);
    CReportRecorder recorder;
    recorder.cancelAfterLine = c.cancelAfterLine;
    const CBFXCallback callback = recorder.Record();

    EXPECT_EQ(RunDiagnostics(&callback, nullptr, source), 40u);
    const std::vector<std::string> lines = recorder.Lines();
    ASSERT_GE(lines.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(c.tail.size()), lines.end()), c.tail);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[SUMMARY]:"), 0);
    EXPECT_EQ(recorder.Statuses().back(), "Corvella Diagnostics canceled");
    EXPECT_EQ(recorder.events.back().code, static_cast<unsigned long>(DIAG_STATUS)) << "nothing after the ending";
  }
}

// The lines of the part that lists folder, from its header up to its closing empty line.
std::vector<std::string> FolderPart(const std::vector<std::string>& lines, const std::string& folder) {
  const auto header = std::find(lines.begin(), lines.end(), "[Directory \"" + folder + "\"]");
  if (header == lines.end()) return {};
  const auto end = std::find(header, lines.end(), "");
  // The step past end takes the closing empty line along; if there is none, the part runs to the
  // last line of the report.
  return std::vector<std::string>(header, end == lines.end() ? end : end + 1);
}

// Only files of the executable formats that carry a version record are asked for one; the
// others are listed with their size alone, without opening them.
TEST(DiagnosticsReport, OnlyExecutableImagesAreAskedForAVersion) {
  PrivateRegistry registry;
  CFixedDiagnosticsSource source;
  // The names try the edges of the check: "Coffer.EXE" counts in spite of its capitals, while
  // "coffer" has no extension and "dll" is a whole name and not an extension.
  source.folders["C:/Program Files/Corvella/"] = FixedFolder{{
      {"C:/Program Files/Corvella/Coffer.EXE", 1234, "6.0.1.2"},
      {"C:/Program Files/Corvella/corvella.dll", 50000, "5.1.2600.0"},
      {"C:/Program Files/Corvella/readme.txt", 10, ""},
      {"C:/Program Files/Corvella/coffer", 20, ""},
      {"C:/Program Files/Corvella/dll", 30, ""},
  }};
  CReportRecorder recorder;
  const CBFXCallback callback = recorder.Record();
  EXPECT_EQ(RunDiagnostics(&callback, nullptr, source), 0u);
  const std::vector<std::string> asked = {"C:/Program Files/Corvella/Coffer.EXE",
                                          "C:/Program Files/Corvella/corvella.dll"};
  EXPECT_EQ(source.versionAsked, asked);
  const std::vector<std::string> part = FolderPart(recorder.Lines(), "C:/Program Files/Corvella/");
  const std::vector<std::string> expected = {
      "[Directory \"C:/Program Files/Corvella/\"]",
      "IsDirectory() = TRUE",
      "GetFileObjectNameComponent() = \"Corvella\"",
      "C:/Program Files/Corvella/Coffer.EXE 1234 Byte(s) (6.0.1.2)",
      "C:/Program Files/Corvella/corvella.dll 50000 Byte(s) (5.1.2600.0)",
      "C:/Program Files/Corvella/readme.txt 10 Byte(s)",
      "C:/Program Files/Corvella/coffer 20 Byte(s)",
      "C:/Program Files/Corvella/dll 30 Byte(s)",
      "",
  };
  EXPECT_EQ(part, expected);
}

TEST(DiagnosticsReport, FolderOfTheFileSystemListsEveryFileWithItsSize) {
  PrivateRegistry registry;
  const std::filesystem::path home = std::filesystem::path(TestHome()) / "listed";
  std::filesystem::create_directories(home / "sub" / "locked");
  std::ofstream(home / "a.txt") << "12345";
  std::ofstream(home / "sub" / "b.bin") << "abc";
  // A file name may hold a line feed; the report writes it as a question mark, so that the entry
  // stays on one line.
  std::ofstream(home / "line\nbreak") << "";
  std::ofstream(home / "sub" / "locked" / "hidden.txt") << "x";
  // An unreadable folder is left out and its code follows the files; root reads everything.
  const bool canLock = geteuid() != 0;
  if (canLock) ::chmod((home / "sub" / "locked").c_str(), 0);

  CFixedDiagnosticsSource source;
  // No fixed folder is set up under this name, so the files expected below are the ones just made
  // on disk.
  source.user.userDir = (home.string() + "/").c_str();
  CReportRecorder recorder;
  const CBFXCallback callback = recorder.Record();
  EXPECT_EQ(RunDiagnostics(&callback, nullptr, source), 0u);
  ::chmod((home / "sub" / "locked").c_str(), 0700);

  const std::string folder = home.string() + "/";
  std::vector<std::string> part = FolderPart(recorder.Lines(), folder);
  ASSERT_GE(part.size(), 4u);
  EXPECT_EQ(part[1], "IsDirectory() = TRUE");
  EXPECT_EQ(part[2], "GetFileObjectNameComponent() = \"listed\"");
  EXPECT_EQ(part.back(), "");
  // Drops the three lines at the front and, at the back, the empty line and, with a locked folder,
  // the code before it. In that case 8 lines leave indexes 3 to 5, the three readable files.
  std::vector<std::string> files(part.begin() + 3, part.end() - (canLock ? 2 : 1));
  if (canLock) {
    EXPECT_EQ(part[part.size() - 2], "EnumerateFilesRecursive() returned 221");
  }
  // The order in which a file system lists its entries is not fixed, so both sides are sorted
  // before they are compared.
  std::sort(files.begin(), files.end());
  std::vector<std::string> expected = {folder + "a.txt 5 Byte(s)", folder + "line?break 0 Byte(s)",
                                       folder + "sub/b.bin 3 Byte(s)"};
  if (!canLock) expected.push_back(folder + "sub/locked/hidden.txt 1 Byte(s)");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
  std::filesystem::remove_all(home);
}

}  // namespace

/*
 * Runs the built diagnostics tool as a child process and judges it by its exit code, its two
 * output streams and the files it leaves behind. The fixture gives each test a folder of its own,
 * which holds the captured output and, where needed, a made-up home and registry folder. Reports
 * are split into lines by a helper that also enforces CR LF, so the tests can compare whole lines.
 * Without CORVELLA_DIAG_TOOL a single skipped test takes the place of all this.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestEnvironment.h"

#ifdef CORVELLA_DIAG_TOOL

namespace {

// A file that cannot be opened gives an empty string, just like an empty one, so the callers'
// checks on the content catch a missing file too.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The report's lines without their CR LF; fails the test at a line feed without CR before it.
std::vector<std::string> CrLfLines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < report.size()) {
    // For "a\r\nb\r\n" the first round finds the line feed at 2, stores "a" and goes on at 3. An
    // empty line is a bare CR LF and is stored as an empty string.
    const std::size_t end = report.find('\n', start);
    if (end == std::string::npos) {
      // ADD_FAILURE does not end the test: the lines found so far are returned, and callers check
      // the count before they index.
      ADD_FAILURE() << "the report ends inside a line: " << report.substr(start);
      break;
    }
    // The test for end == start comes first: it catches a lone line feed and keeps report[end - 1]
    // from reaching before the start of the report.
    if (end == start || report[end - 1] != '\r') {
      ADD_FAILURE() << "line feed without CR after: " << report.substr(start, end - start);
      break;
    }
    lines.push_back(report.substr(start, end - 1 - start));
    start = end + 1;
  }
  return lines;
}

// Compares whole lines, so a header with anything before or after it does not count.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

class CorvellaDiagTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder, so tests running side by side do not share files.
    m_folder = TestHome() + "/diag-tool-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  std::string Path(const char* name) const { return m_folder + "/" + name; }

  std::string m_folder;
};

TEST_F(CorvellaDiagTool, WritesTheWholeReportWithCrLfToItsFile) {
  const std::string reportFile = Path("report.txt");
  // The report goes to the file named with -o, while the progress messages go to standard error,
  // captured in status.txt.
  const pid_t pid = StartProgram({CORVELLA_DIAG_TOOL, "-o", reportFile}, {}, nullptr, Path("status.txt").c_str());
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitExitCode(pid), 0);

  const std::vector<std::string> lines = CrLfLines(ReadFile(reportFile));
  // Has to stop the test when it fails, since lines[2] and lines.back() are read next.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Corvella Diagnostics");
  EXPECT_EQ(lines[2], "[Report Information]");
  EXPECT_EQ(lines.back(), "End of Report");
  for (const char* header : {"[Windows]", "[User]", "[Visual aspects]", "[Client]", "[Drives]", "[Drive.C:]",
                             "[Drive.Z:]", "[Explorer Enumeration]", "[Window Handle Enumeration]", "[Registry]",
                             "[SUMMARY]:", "Error(s): 0"}) {
    EXPECT_TRUE(Contains(lines, header)) << header;
  }
  EXPECT_TRUE(Contains(lines, "[Directory \"" + TestHome() + "/\"]"));
  EXPECT_TRUE(Contains(lines, "IsDevice() = TRUE")) << "C: is the root folder";

  const std::string status = ReadFile(Path("status.txt"));
  // rfind from position 0 can match only at the very start, which makes this a "starts with"
  // check.
  EXPECT_EQ(status.rfind("Running Corvella Diagnostics\n", 0), 0u) << status;
  EXPECT_NE(status.find("\nCorvella Diagnostics complete\n"), std::string::npos) << status;
  struct stat info;
  ASSERT_EQ(::stat(reportFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the report names the user's files: for the user's eyes";
}

// Whatever the output name points at, the report becomes a new file of the user's own in its
// place; and a tool that only reads settings leaves no hive behind.
TEST_F(CorvellaDiagTool, TheOutputIsANewPrivateFileAndNoHiveIsCreated) {
  // Both folders start out empty and belong to this test, so anything found in the registry folder
  // afterwards was put there by the tool.
  const std::string home = Path("home");
  const std::string registry = Path("registry");
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(registry);
  // The victim has known content and mode 0644, so that writing through the link, or changing the
  // mode through it, would show at the end.
  const std::string victim = Path("victim.txt");
  std::ofstream(victim) << "someone else's file";
  ::chmod(victim.c_str(), 0644);
  const std::string link = Path("link.txt");
  std::filesystem::create_symlink(victim, link);
  // An existing file rewritten in place would normally keep its mode 0644; finding 0600 later
  // shows that a new file took its place.
  const std::string existing = Path("existing.txt");
  std::ofstream(existing) << "an older report";
  ::chmod(existing.c_str(), 0644);

  for (const std::string& output : {link, existing}) {
    SCOPED_TRACE(output);
    const pid_t pid = StartProgram({CORVELLA_DIAG_TOOL, "-o", output},
                                   {"HOME=" + home, "CORVELLA_REGISTRY_DIR=" + registry}, nullptr,
                                   Path("status.txt").c_str());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExitCode(pid), 0) << ReadFile(Path("status.txt"));
    struct stat info {};
    // lstat looks at the link itself; stat would follow it to the victim, which is a regular file
    // and would pass.
    ASSERT_EQ(::lstat(output.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the link is replaced, not followed";
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::vector<std::string> lines = CrLfLines(ReadFile(output));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "End of Report");
  }
  EXPECT_EQ(ReadFile(victim), "someone else's file");
  struct stat info {};
  ASSERT_EQ(::stat(victim.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  // Collects names that begin with a dot, the form in which a leftover temporary file is looked
  // for.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(m_folder))
    if (entry.path().filename().string()[0] == '.') left.push_back(entry.path().filename().string());
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(left.empty()) << "a temporary file stayed behind: " << left.front();
  EXPECT_TRUE(std::filesystem::is_empty(registry)) << "the report created a hive";
}

TEST_F(CorvellaDiagTool, CtrlCDuringAFolderEndsTheReportWithTheCancelEnding) {
  const std::string home = Path("home");
  // Five folders of 1000 files each; the listing must be much longer than a pipe holds for the
  // tool to be caught in the middle of it.
  constexpr int kFiles = 5000;
  for (int folder = 0; folder < kFiles / 1000; ++folder) {
    const std::string sub = home + "/folder" + std::to_string(folder);
    std::filesystem::create_directories(sub);
    for (int file = 0; file < 1000; ++file) {
      const int fd = ::open((sub + "/file" + std::to_string(file)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0);
      ::close(fd);
    }
  }
  // The report is read up to the first file line of the home folder and then left in its pipe:
  // the folder's further lines are far more than a pipe holds, so from then on the tool is held
  // inside that folder, past its first file, until the signal has come.
  const std::string statusFile = Path("status.txt");
  int output = -1;
  const pid_t pid = StartProgram({CORVELLA_DIAG_TOOL}, {"HOME=" + home}, &output, statusFile.c_str());
  ASSERT_GT(pid, 0);
  // The leading CR LF ties the match to the start of a line, so a header that has the path inside
  // quotes does not end the reading too early.
  const std::string firstFileLine = "\r\n" + home + "/folder";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string report;
  while (report.find(firstFileLine) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{output, POLLIN, 0};
    // The wait is limited to 100 ms so that the deadline is looked at again even if the tool
    // prints nothing; a timeout or an interrupted poll just goes round once more.
    if (::poll(&ready, 1, 100) <= 0) continue;
    char chunk[4096];
    const ssize_t got = ::read(output, chunk, sizeof chunk);
    if (got <= 0) break;
    report.append(chunk, static_cast<std::size_t>(got));
  }
  ::kill(pid, SIGINT);
  // Emptying the pipe releases the tool from its blocked write so that it can finish; waiting for
  // its exit first would hang.
  report += ReadToEnd(output);
  // The same status that the help text gives for a stop with Ctrl-C.
  EXPECT_EQ(WaitExitCode(pid), 40);

  const std::vector<std::string> lines = CrLfLines(report);
  ASSERT_GE(lines.size(), 2u);
  const std::string folderHeader = "[Directory \"" + home + "/\"]";
  ASSERT_TRUE(Contains(lines, folderHeader));
  EXPECT_EQ(lines.back(), "Report canceled by user.");
  // The line before the ending must be a file's line, starting with its path.
  EXPECT_EQ(lines[lines.size() - 2].rfind(home + "/folder", 0), 0u) << "stopped between two files: "
                                                                     << lines[lines.size() - 2];
  // A full listing would have at least one line for each of the 5000 files, so fewer lines in the
  // whole report prove that it was cut short.
  EXPECT_LT(lines.size(), static_cast<std::size_t>(kFiles)) << "the folder was not listed to its end";
  EXPECT_FALSE(Contains(lines, "[SUMMARY]:"));
  const std::string status = ReadFile(statusFile);
  const std::string ending = "\nCorvella Diagnostics canceled\n";
  // Checked first because the sizes are unsigned: with a shorter status the subtraction below
  // would wrap round to a huge position.
  ASSERT_GE(status.size(), ending.size());
  EXPECT_EQ(status.substr(status.size() - ending.size()), ending) << status;
}

TEST_F(CorvellaDiagTool, ArgumentsHelpAndWrongUse) {
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    // The two nulls differ: null here demands an empty standard output, while a null onError
    // leaves standard error unchecked.
    const char* onOutput;  // expected on standard output, or null
    const char* onError;   // expected on standard error, or null
  } cases[] = {
      {{"--help"}, 0, "usage: corvella-diag [-o FILE]", nullptr},
      {{"-h"}, 0, "Exit status: 0 complete, 40 stopped with Ctrl-C", nullptr},
      {{"--bogus"}, 2, nullptr, "unknown argument \"--bogus\""},
      {{"report.txt"}, 2, nullptr, "usage: corvella-diag [-o FILE]"},
      {{"-o"}, 2, nullptr, "-o needs a file name"},
      {{"--output="}, 2, nullptr, "the output file name is empty"},
      {{"-o", "a.txt", "--output", "b.txt"}, 2, nullptr, "only one output file"},
      {{"-o", "/nonexistent-folder/report.txt"}, 1, nullptr, "cannot write \"/nonexistent-folder/report.txt\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    std::vector<std::string> argv = {CORVELLA_DIAG_TOOL};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    int output = -1;
    const pid_t pid = StartProgram(argv, {}, &output, Path("error.txt").c_str());
    ASSERT_GT(pid, 0);
    // Only standard output is a pipe and needs emptying before the wait; standard error goes to a
    // file and cannot block the tool.
    const std::string out = ReadToEnd(output);
    EXPECT_EQ(WaitExitCode(pid), c.exitCode);
    const std::string error = ReadFile(Path("error.txt"));
    if (c.onOutput != nullptr) {
      EXPECT_NE(out.find(c.onOutput), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, "") << "no report for wrong use";
    }
    if (c.onError != nullptr) {
      EXPECT_NE(error.find(c.onError), std::string::npos) << error;
    }
  }
}

}  // namespace

#else

// Keeps the missing tool visible in the results as a skipped test. It is a plain TEST because the
// fixture class is compiled only together with the tool.
TEST(CorvellaDiagTool, NeedsTheBuiltTool) {
  GTEST_SKIP() << "corvella-diag is not built in this configuration (CORVELLA_BUILD_TOOLS=OFF)";
}

#endif

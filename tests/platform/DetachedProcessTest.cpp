#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/FileTestFolder.h"
#include "platform/DetachedProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/StandInProgram.h"

namespace {

class DetachedProcessTest : public FileTestFolder {
 protected:
  // Sets exactly the given permissions after writing, so the execute bit does not depend on how
  // the file was created. The script is a bare interpreter line.
  std::string MakeFile(const std::string& name, std::filesystem::perms permissions) {
    const std::string path = Write(name, "#!/bin/sh\n");
    std::filesystem::permissions(path, permissions);
    return path;
  }
};

TEST_F(DetachedProcessTest, FindsExecutableFilesByPathOrOnPathOnly) {
  const std::string tool = MakeFile("tool", std::filesystem::perms::owner_all);
  const std::string data = MakeFile("data", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::create_directory(Path("folder"));
  std::filesystem::create_directory(Path("bin"));
  // Shares its name with the tool in m_root, so the PATH case below shows that the earlier folder
  // wins.
  const std::string inBin = MakeFile("bin/tool", std::filesystem::perms::owner_all);

  struct Case {
    const char* what;
    std::string program;
    std::string path;  // PATH while looking
    std::string expected;
  } cases[] = {
      {"an executable by its path", tool, "/nowhere", tool},
      {"a file without execute permission", data, "/nowhere", ""},
      {"a folder", Path("folder"), "/nowhere", ""},
      {"a name in the first PATH folder that has it", "tool", "/nowhere:" + Path("bin") + ":" + m_root, inBin},
      {"a name PATH does not hold", "no-such-tool", m_root, ""},
      {"a non-executable name on PATH", "data", m_root, ""},
      {"the empty name", "", m_root, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnvironment path("PATH", c.path);
    EXPECT_EQ(FindExecutable(c.program), c.expected);
  }
}

// POSIX shells read an empty PATH entry as the current folder. The tool lies in the current folder
// here, so a lookup that followed that rule, or a relative entry, would find it.
TEST_F(DetachedProcessTest, NeverLooksInTheCurrentFolderThroughAnEmptyOrRelativePathEntry) {
  MakeFile("tool", std::filesystem::perms::owner_all);
  // The current folder belongs to the whole process and has to be put back for later tests. The
  // loop uses EXPECT rather than ASSERT, so a failed check still reaches that step.
  const std::string previous = std::filesystem::current_path();
  std::filesystem::current_path(m_root);
  for (const char* path : {"", ":/nowhere", ".", "./"}) {
    SCOPED_TRACE(path);
    ScopedEnvironment variable("PATH", path);
    EXPECT_EQ(FindExecutable("tool"), "");
  }
  std::filesystem::current_path(previous);
}

TEST_F(DetachedProcessTest, TheProgramGetsItsArgumentsAsGivenAndRunsOnWithoutBeingAChild) {
  StandInProgram standIn(m_root);
  // Held before the start, so the program cannot end before the checks on its running state.
  standIn.Hold();
  // Covers what a shell or a careless join would change: a space, an empty argument, a quote, a
  // line feed and a command substitution. Were it run by a shell, the touch would create the file
  // "nothing".
  const std::vector<std::string> arguments = {"two words", "", "quote \" and $(touch " + Path("nothing") + ") ;|&",
                                              "line\nfeed"};
  ASSERT_TRUE(StartDetached(standIn.Path(), arguments));

  const auto received = standIn.WaitForArguments();
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(*received, arguments);
  EXPECT_FALSE(std::filesystem::exists(Path("nothing"))) << "an argument went through a shell";
  // The call came back while the program was still held, so it did not wait for it ...
  EXPECT_TRUE(standIn.IsRunning());
  // ... and neither the program nor a helper is left as a child to reap.
  int status = 0;
  // With WNOHANG, a running child would give 0 and an ended one its process id; -1 with ECHILD
  // means there is no child at all.
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  standIn.Release();
}

TEST_F(DetachedProcessTest, ReportsWhatCannotBeStarted) {
  const std::string data = MakeFile("data", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_FALSE(StartDetached(Path("missing"), {}));
  EXPECT_FALSE(StartDetached(data, {}));
  EXPECT_FALSE(StartDetached("", {}));
  int status = 0;
  // A failed start must not leave a helper process behind either.
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
}

TEST_F(DetachedProcessTest, RunAndWaitGivesTheExitCodeAndKeepsTheCallerServedMeanwhile) {
  StandInProgram standIn(m_root);
  standIn.Hold();
  const std::vector<std::string> arguments = {"--subject", "two words", "", "$(touch " + Path("nothing") + ")"};
  int ticks = 0;
  bool releasedWhileRunning = false;
  // The callback is the one place here that releases the program, so the wait can finish with code
  // 0 only if the caller is served while the program runs.
  const int code = RunAndWait(standIn.Path(), arguments, [&] {
    ++ticks;
    // The program still runs while the caller is served: let it go once it has its arguments.
    if (standIn.Started() && !releasedWhileRunning) {
      // Read before the release, since afterwards the program may already have ended.
      releasedWhileRunning = standIn.IsRunning();
      standIn.Release();
    }
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(releasedWhileRunning);
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(standIn.WaitForArguments().value_or(std::vector<std::string>{}), arguments);
  EXPECT_FALSE(std::filesystem::exists(Path("nothing"))) << "an argument went through a shell";
  // The child was reaped by the wait.
  int status = 0;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);

  struct Case {
    const char* what;
    std::string script;
    int expected;
  } cases[] = {
      {"exit code 3", "#!/bin/sh\nexit 3\n", 3},
      {"exit code 255", "#!/bin/sh\nexit 255\n", 255},
      {"ended by a signal", "#!/bin/sh\nkill -KILL $$\n", kProgramKilled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each turn rewrites the same file, which works because RunAndWait returns after the previous
    // script has ended. In the last script $$ is the shell's own process id, so it kills itself.
    const std::string path = Write("exits", c.script);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    EXPECT_EQ(RunAndWait(path, {}, nullptr), c.expected);
  }
}

TEST_F(DetachedProcessTest, RunAndWaitReportsWhatCannotBeStartedAndLeavesOtherChildrenAlone) {
  const std::string data = MakeFile("data", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(RunAndWait(Path("missing"), {}, nullptr), kProgramNotStarted);
  EXPECT_EQ(RunAndWait(data, {}, nullptr), kProgramNotStarted);
  EXPECT_EQ(RunAndWait("", {}, nullptr), kProgramNotStarted);

  // A child of the caller's own that ends during the wait is still there for the caller to reap.
  const pid_t own = fork();
  ASSERT_GE(own, 0);
  // _exit skips the exit handlers and buffered output copied from the parent, so the child does
  // not repeat the test program's shutdown.
  if (own == 0) _exit(7);
  // The short sleep gives the caller's own child time to end while RunAndWait is still waiting.
  const std::string slow = Write("slow", "#!/bin/sh\n/bin/sleep 0.2\n");
  std::filesystem::permissions(slow, std::filesystem::perms::owner_all);
  EXPECT_EQ(RunAndWait(slow, {}, nullptr), 0);
  int status = 0;
  // Succeeds only if the child has not been reaped yet. A RunAndWait that waited for any child
  // could have taken it, and this call would then return -1.
  ASSERT_EQ(waitpid(own, &status, 0), own);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace

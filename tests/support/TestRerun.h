// Runs the calling test again in a copy of the test program, for what is fixed when the
// application starts (its platform, its screens): the copy runs only that test, with the
// process's environment plus the NAME=VALUE entries given, and prints its output as its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/ChildProcess.h"

// The copy's exit code (0: the test passed there); -1 when the test program cannot be found.
inline int RerunCurrentTest(const std::vector<std::string>& environment) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return -1;
  self[length] = '\0';
  return WaitExitCode(StartProgram({self, filter}, environment, nullptr));
}

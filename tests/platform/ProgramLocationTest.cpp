/*
 * Checks the reported paths of the library's own file, of the system library folder and of the
 * file that holds a given address.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/ProgramLocation.h"

namespace {

std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

TEST(ProgramLocation, LinkedInStaticallyTheLibraryIsTheProgram) {
  const std::string own = OwnLibraryPath();
  // Resolved gives an empty string on failure, so two failures would compare equal without this
  // check.
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(Resolved(own), Resolved("/proc/self/exe"));
}

TEST(ProgramLocation, SystemLibrariesAreWhereTheCLibraryIs) {
  const std::string folder = SystemLibraryFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder, Resolved(folder));
  const std::string libc = LoadedFilePath(reinterpret_cast<const void*>(&::getpid));
  // The added slash keeps a folder that merely begins with the same letters from matching.
  EXPECT_EQ(libc.substr(0, folder.size() + 1), folder + "/") << libc;
  EXPECT_EQ(LoadedFilePath(nullptr), "");
}

}  // namespace

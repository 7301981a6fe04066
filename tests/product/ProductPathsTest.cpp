/*
 * Checks how a product id becomes a settings path and working, temporary and application data
 * folders. The working folder is the shared part: the last two tests expect it appended to a base
 * directory from the environment, so they point TMPDIR or XDG_DATA_HOME below TestHome() before
 * asking. An id without an entry of its own, null and empty included, gets the shared Corvella
 * values.
 */
#include "corvella/ProductPaths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "corvella/CConfig.h"
#include "support/CStrText.h"
#include "support/PrivateRegistry.h"
#include "support/TestEnvironment.h"
#include "support/ScopedEnvironment.h"

namespace {

TEST(ProductPaths, ConfigurationPathAndWorkingFolder) {
  // Ids match by exact case: "BSU6" has its own row, while "bsu6" must get the shared values.
  const struct {
    const char* id;
    const char* config;
    const char* folder;
  } cases[] = {
      {"BSU6", "Software/Corvella/BastionSuite/6", "Corvella Bastion Suite 6/"},
      {"PAL", "Software/Corvella/PackAndLock/2", "Pack And Lock/"},
      {"PALSERVER", "Software/Corvella/PackAndLockServerEdition/2", "Pack And Lock/"},
      {"TSW", "Software/TrailSweeper", "TrailSweeper/"},
      {"bsu6", "Software\\CORVELLA\\Shared\\", "Corvella/"},
      {"", "Software\\CORVELLA\\Shared\\", "Corvella/"},
      {nullptr, "Software\\CORVELLA\\Shared\\", "Corvella/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id != nullptr ? c.id : "(null)");
    EXPECT_EQ(Text(Corvella_GetProductConfigPath(c.id)), c.config);
    EXPECT_EQ(Text(Corvella_GetProductWorkingDir(c.id)), c.folder);
  }
}

TEST(ProductPaths, TheSharedPathNamesTheDefaultKeyOfTheSettingsStore) {
  PrivateRegistry registry;
  // An unknown id yields "Software\CORVELLA\Shared\", yet the read below spells the key
  // "Software/Corvella/Shared". Finding the 5 proves that the store ignores slash style, letter
  // case and the trailing separator.
  CConfig(Corvella_GetProductConfigPath("UNKNOWN")).SetDWORD(HKEY_CURRENT_USER, "Section", "Value", 5);
  EXPECT_EQ(CConfig("Software/Corvella/Shared").GetDWORD(HKEY_CURRENT_USER, "Section", "Value"), 5u);
}

TEST(ProductPaths, TemporaryFolderIsTheSystemsFollowedByTheWorkingFolderAndIsNotCreated) {
  const std::string temp = TestHome() + "/temp";
  std::filesystem::create_directories(temp);
  ScopedEnvironment tmpdir("TMPDIR", temp);
  const struct {
    const char* id;
    const char* folder;
  } cases[] = {{"COFR6", "Corvella Coffer 6/"}, {"nope", "Corvella/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Text(Corvella_GetProductTempDir(c.id)), temp + "/" + c.folder);
    EXPECT_FALSE(std::filesystem::exists(temp + "/" + c.folder));
  }
}

TEST(ProductPaths, ApplicationDataFolderFallsBackToTheBareWorkingFolder) {
  const std::string data = TestHome() + "/data";
  std::filesystem::create_directories(data);
  {
    ScopedEnvironment xdg("XDG_DATA_HOME", data);
    EXPECT_EQ(Text(Corvella_GetProductUserApplicationDataDir("COFR6")), data + "/Corvella Coffer 6/");
    EXPECT_EQ(Text(Corvella_GetProductUserApplicationDataDir(nullptr)), data + "/Corvella/");
    EXPECT_FALSE(std::filesystem::exists(data + "/Corvella Coffer 6"));
  }
  // Neither the named folder nor the home's standard one exists.
  ASSERT_FALSE(std::filesystem::exists(TestHome() + "/.local/share"));
  // With no base directory left, the expected result is a relative path: the working folder with
  // nothing in front.
  ScopedEnvironment xdg("XDG_DATA_HOME", TestHome() + "/missing");
  EXPECT_EQ(Text(Corvella_GetProductUserApplicationDataDir("COFR6")), "Corvella Coffer 6/");
}

}  // namespace

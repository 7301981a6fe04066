/*
 * Keeps the home folder that the test main sets before the tests start, and derives the screenshot
 * folder from it.
 */
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>

namespace {
std::string g_home;
}

void SetTestHome(const std::string& home) { g_home = home; }

const std::string& TestHome() { return g_home; }

std::string ScreenshotDir() {
  const char* dir = std::getenv("CORVELLA_SCREENSHOT_DIR");
#ifdef CORVELLA_SCREENSHOT_FOLDER
  const std::string fallback = CORVELLA_SCREENSHOT_FOLDER;
#else
  const std::string fallback = g_home + "/screenshots";
#endif
  // A variable set to an empty string counts as unset.
  std::string path = dir != nullptr && *dir != '\0' ? dir : fallback;
  std::filesystem::create_directories(path);
  return path;
}

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>

void SetTestHome(const std::string& home);

namespace {

// Removes the private folders when the process ends.
class PrivateFolders : public ::testing::Environment {
 public:
  explicit PrivateFolders(std::string root) : m_root(std::move(root)) {}
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }

 private:
  std::string m_root;
};

}  // namespace

// Leaks of system libraries that the tests cannot mend: fontconfig keeps the patterns of the
// font fallback it builds the first time a text needs a glyph the default font lacks, and never
// frees them; on Wayland, Qt's platform leaves some protocol objects to the end of the process.
// The leak checker of the sanitizer build asks for this list itself.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libwayland-client.so\n";
}

int main(int argc, char** argv) {
  char pattern[] = "/tmp/corvella-test-XXXXXX";
  const char* root = mkdtemp(pattern);
  if (root == nullptr) return 2;
  const std::string base = root;
  for (const char* sub : {"/home", "/home/.config", "/runtime", "/registry"})
    std::filesystem::create_directories(base + sub);
  std::filesystem::permissions(base + "/runtime", std::filesystem::perms::owner_all);
  setenv("HOME", (base + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (base + "/home/.config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (base + "/runtime").c_str(), 1);
  setenv("CORVELLA_REGISTRY_DIR", (base + "/registry").c_str(), 1);
  // A copy of a test started on a screen of its own (ScreenRerun.h) names the screen's file; one
  // started on another platform (WaylandRerun.h) names the platform.
  const char* screen = getenv("CORVELLA_TEST_SCREEN");
  const char* other = getenv("CORVELLA_TEST_PLATFORM");
  const std::string platform = other != nullptr  ? other
                               : screen != nullptr ? std::string("offscreen:configfile=") + screen
                                                   : "offscreen";
  setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  SetTestHome(base + "/home");

  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  ::testing::AddGlobalTestEnvironment(new PrivateFolders(base));
  return RUN_ALL_TESTS();
}

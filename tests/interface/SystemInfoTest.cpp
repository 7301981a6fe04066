// The library's own location as a product sees it: libcorvella.so loaded by the dynamic loader.
#include <corvella/Corvella.h>
#include <gtest/gtest.h>
#include <link.h>

#include <filesystem>
#include <string>

namespace {

// The file the loader mapped for libcorvella.so, from the loader's own list of objects.
std::string LoadedLibrary() {
  std::string found;
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void* data) {
        const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (name.find("/libcorvella.so") == std::string::npos) return 0;
        *static_cast<std::string*>(data) = name;
        return 1;
      },
      &found);
  return found;
}

TEST(SystemInfoInterface, ModuleIsTheSharedLibrary) {
  const std::string library = LoadedLibrary();
  ASSERT_FALSE(library.empty());
  const std::filesystem::path path(library);
  const std::string folder = std::filesystem::canonical(path.parent_path()).string() + "/";
  EXPECT_EQ(std::string(GetModuleDir()), folder);
  EXPECT_EQ(std::string(GetModuleFile()), path.filename().string());
  EXPECT_EQ(std::string(GetModulePath()), folder + path.filename().string());
  EXPECT_TRUE(std::filesystem::equivalent(std::string(GetModulePath()), library));
  EXPECT_NE(std::string(GetModuleDir()), std::string(GetExeDir())) << "the test program lies elsewhere";
}

}  // namespace

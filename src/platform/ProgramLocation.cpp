#include "platform/ProgramLocation.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

struct LibraryCloser {
  void operator()(void* handle) const { dlclose(handle); }
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The loader's name can be relative (a library opened by a relative path, or the program's
// argv[0]), and that is only right for the folder the process was in back then; the mapping
// table always names the file absolutely.
std::string MappedFilePath(const void* address) {
  std::unique_ptr<std::FILE, FileCloser> maps(std::fopen("/proc/self/maps", "re"));
  if (!maps) return std::string();
  const auto target = reinterpret_cast<std::uintptr_t>(address);
  char line[PATH_MAX + 256];
  while (std::fgets(line, sizeof line, maps.get()) != nullptr) {
    unsigned long start = 0, end = 0;
    int pathOffset = 0;
    if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %n", &start, &end, &pathOffset) < 2 || pathOffset == 0) continue;
    if (target < start || target >= end) continue;
    std::string path(line + pathOffset);
    while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) path.pop_back();
    return !path.empty() && path[0] == '/' ? path : std::string();
  }
  return std::string();
}

// An absolute path with the links and ".." of its folder part resolved (a run path such as
// "$ORIGIN/../lib" leaves both); the file name stays. Unchanged when the folder cannot be
// resolved.
std::string ResolveFolderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (path.empty() || path[0] != '/' || slash == std::string::npos) return path;
  char resolved[PATH_MAX];
  if (realpath(slash == 0 ? "/" : path.substr(0, slash).c_str(), resolved) == nullptr) return path;
  std::string result(resolved);
  if (result.back() != '/') result += '/';
  return result + path.substr(slash + 1);
}

}  // namespace

std::string LoadedFilePath(const void* address) {
  Dl_info info{};
  std::string path;
  if (dladdr(address, &info) != 0 && info.dli_fname != nullptr && info.dli_fname[0] == '/') path = info.dli_fname;
  if (path.empty()) path = MappedFilePath(address);
  return ResolveFolderPart(path);
}

std::string OwnLibraryPath() { return LoadedFilePath(reinterpret_cast<const void*>(&OwnLibraryPath)); }

std::string SystemLibraryFolder() {
  // Only asks for the C library already in the process; nothing new is loaded.
  std::unique_ptr<void, LibraryCloser> libc(dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD));
  if (!libc) return std::string();
  struct link_map* map = nullptr;
  if (dlinfo(libc.get(), RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) return std::string();
  const std::string path = ResolveFolderPart(map->l_name);
  const std::size_t slash = path.rfind('/');
  if (path.empty() || path[0] != '/' || slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

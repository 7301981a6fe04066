// Helper process of the registry reliability tests: writes COUNT REG_DWORD values named
// "wID-N" with the value ID * 1,000,000 + N into KEY of HKEY_CURRENT_USER, in the hives of
// FOLDER. With "report" it prints N on its own line after each write has returned, so that
// the parent knows which writes were complete when it kills the process.
//   registry-writer FOLDER KEY ID COUNT [report]
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "corvella/Registry.h"
#include "foundation/RegistryInternal.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: registry-writer FOLDER KEY ID COUNT [report]\n");
    return 2;
  }
  setenv("CORVELLA_REGISTRY_DIR", argv[1], 1);
  const char* key = argv[2];
  const long id = std::strtol(argv[3], nullptr, 10);
  const long count = std::strtol(argv[4], nullptr, 10);
  const bool report = argc > 5 && std::strcmp(argv[5], "report") == 0;
  for (long n = 0; n < count; ++n) {
    std::string name = "w";
    name.append(std::to_string(id)).append("-").append(std::to_string(n));
    if (RegistrySetDWORD(HKEY_CURRENT_USER, key, name.c_str(), static_cast<std::uint32_t>(id * 1000000 + n)) != 0) {
      std::fprintf(stderr, "registry-writer %ld: write %ld failed: %s\n", id, n,
                   static_cast<const char*>(RegistryLastError()));
      return 1;
    }
    if (report) {
      const std::string line = std::to_string(n) + "\n";
      if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
    }
  }
  return 0;
}

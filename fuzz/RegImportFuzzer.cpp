// The .reg text parser on arbitrary input. Besides not crashing, every value it accepts must
// come back unchanged when it is written as an export line and parsed again, and a refusal
// must say why and leave no keys behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corvella/Registry.h"
#include "foundation/RegistryImport.h"
#include "foundation/RegistryInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<RegImportKey> keys;
  std::string error;
  if (!ParseRegistryText(std::string_view(reinterpret_cast<const char*>(data), size), &keys, &error)) {
    if (error.empty() || !keys.empty()) __builtin_trap();
    return 0;
  }
  for (const RegImportKey& key : keys) {
    std::string header = "[";
    header += RegistryRootName(key.root);
    if (!key.path.empty()) header += "\\" + key.path;
    header += "]\n";
    for (const RegImportValue& value : key.values) {
      const std::string text = header + RegistryValueLine(value.name.c_str(), value.type, value.data) + "\n";
      std::vector<RegImportKey> again;
      if (!ParseRegistryText(text, &again, &error)) __builtin_trap();
      if (again.size() != 1 || again[0].root != key.root || again[0].path != key.path) __builtin_trap();
      if (again[0].values.size() != 1) __builtin_trap();
      const RegImportValue& back = again[0].values[0];
      if (back.name != value.name || back.type != value.type || back.data != value.data) __builtin_trap();
    }
  }
  return 0;
}

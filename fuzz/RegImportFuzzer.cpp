// The registry file reader on arbitrary input, in any of its encodings. Besides not crashing:
// a refusal must say why and leave no keys behind; every key and value it accepts must come
// back unchanged when it is written again, both as RegistryExportKey's text and as the
// registry editor's file (UTF-8 and UTF-16), and parsed again. The text decoders are checked
// on the same bytes: UTF-16 gives back what it was made from, and Windows-1252 gives one
// character per byte and no escapes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corvella/Registry.h"
#include "foundation/RegistryExportEncoding.h"
#include "foundation/RegistryExportFile.h"
#include "foundation/RegistryImport.h"
#include "foundation/RegistryInternal.h"

namespace {

void CheckDecoders(std::string_view bytes) {
  std::string back;
  std::size_t failedAt = 0;
  if (!DecodeUtf16Le(EncodeUtf16Le(bytes), &back, &failedAt) || back != bytes) __builtin_trap();
  const std::string units = EncodeUtf16Le(DecodeWindows1252(bytes));
  if (units.size() != bytes.size() * 2) __builtin_trap();
  for (std::size_t i = 0; i < units.size(); i += 2)
    if (units[i + 1] == '\xDC' && static_cast<unsigned char>(units[i]) >= 0x80) __builtin_trap();
}

// One value line of either form; a deletion keeps the name and ends in "=-".
std::string ValueLine(const RegImportValue& value, bool file) {
  if (value.remove) {
    const std::string line = RegistryValueLine(value.name.c_str(), 0, {});
    return line.substr(0, line.size() - std::string_view("hex(0):").size()) + "-";
  }
  return file ? RegistryFileValueLine(value.name.c_str(), value.type, value.data)
              : RegistryValueLine(value.name.c_str(), value.type, value.data);
}

void ExpectSame(const std::vector<RegImportKey>& keys, const std::string& text) {
  std::vector<RegImportKey> again;
  std::string error;
  if (!ParseRegistryText(text, &again, &error)) __builtin_trap();
  if (again.size() != keys.size()) __builtin_trap();
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const RegImportKey& a = keys[k];
    const RegImportKey& b = again[k];
    if (a.root != b.root || a.path != b.path || a.remove != b.remove || a.values.size() != b.values.size())
      __builtin_trap();
    for (std::size_t v = 0; v < a.values.size(); ++v) {
      const RegImportValue& x = a.values[v];
      const RegImportValue& y = b.values[v];
      if (x.name != y.name || x.remove != y.remove) __builtin_trap();
      if (!x.remove && (x.type != y.type || x.data != y.data)) __builtin_trap();
    }
  }
}

std::string Write(const std::vector<RegImportKey>& keys, bool file) {
  std::string text = file ? std::string(kRegistryFileHeader) + "\n\n" : std::string();
  for (const RegImportKey& key : keys) {
    text += key.remove ? "[-" : "[";
    text += RegistryRootName(key.root);
    if (!key.path.empty()) text += "\\" + key.path;
    text += "]\n";
    for (const RegImportValue& value : key.values) text += ValueLine(value, file) + "\n";
    text += "\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckDecoders(bytes);
  std::vector<RegImportKey> keys;
  std::string error;
  if (!ParseRegistryText(bytes, &keys, &error)) {
    if (error.empty() || !keys.empty()) __builtin_trap();
    return 0;
  }
  ExpectSame(keys, Write(keys, false));
  const std::string file = Write(keys, true);
  ExpectSame(keys, file);
  ExpectSame(keys, RegistryFileBytes(file));
  return 0;
}

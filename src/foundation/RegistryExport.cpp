#include "corvella/RegistryExport.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "corvella/FileUtils.h"
#include "foundation/RegistryInternal.h"
#include "foundation/ExportGuard.h"

namespace {

void AppendEscaped(const char* text, std::size_t size, std::string* out) {
  for (std::size_t i = 0; i < size; ++i) {
    switch (text[i]) {
      case '\\': out->append("\\\\"); break;
      case '"': out->append("\\\""); break;
      // A raw line break would end the line and break the file apart.
      case '\n': out->append("\\n"); break;
      case '\r': out->append("\\r"); break;
      default: out->push_back(text[i]);
    }
  }
}

void AppendHex(const std::vector<unsigned char>& bytes, std::string* out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out->reserve(out->size() + bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out->push_back(',');
    out->push_back(kDigits[bytes[i] >> 4]);
    out->push_back(kDigits[bytes[i] & 0xF]);
  }
}

// The data part of a value line (after the '=').
void AppendData(std::uint32_t type, const std::vector<unsigned char>& data, std::string* out) {
  if (type == REG_SZ && !data.empty() && data.back() == 0) {
    const std::size_t length = data.size() - 1;
    bool plain = true;
    for (std::size_t i = 0; i < length && plain; ++i) plain = data[i] != 0;
    // Quoted text reads back as its characters and one terminating NUL; data of any other
    // shape (a NUL inside, no terminator) is written as bytes so that nothing changes.
    if (plain) {
      out->push_back('"');
      AppendEscaped(reinterpret_cast<const char*>(data.data()), length, out);
      out->push_back('"');
      return;
    }
  }
  if (type == REG_DWORD && data.size() == 4) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08x",
                  static_cast<unsigned>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<unsigned>(data[3]) << 24));
    out->append("dword:").append(digits);
    return;
  }
  if (type == REG_BINARY) {
    out->append("hex:");
  } else {
    // The type number keeps the value's type through an export and import.
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(type));
    out->append(prefix);
  }
  AppendHex(data, out);
}

void AppendValueLine(const CStr& name, std::uint32_t type, const std::vector<unsigned char>& data,
                     std::string* out) {
  if (name.IsEmpty()) {
    out->push_back('@');
  } else {
    out->push_back('"');
    AppendEscaped(name, static_cast<std::size_t>(name.GetLength()), out);
    out->push_back('"');
  }
  out->push_back('=');
  AppendData(type, data, out);
}

void ExportKey(HKEY root, const char* rootName, const char* path, std::string* out) {
  if (!RegistryKeyExists(root, path)) return;
  const CStr native = RegistryNormalizePath(path);
  out->append("[").append(rootName);
  if (!native.IsEmpty()) out->append("\\").append(native);
  out->append("]\n");

  CStrList names;
  if (RegistryEnumValues(root, path, &names) == 0) {
    for (int i = 0; i < names.GetCount(); ++i) {
      const CStr name = names.GetAt(i);
      std::uint32_t type = 0;
      std::vector<unsigned char> data;
      if (!RegistryReadValue(root, path, name, &type, &data)) continue;
      AppendValueLine(name, type, data, out);
      out->push_back('\n');
    }
  }
  out->push_back('\n');

  CStrList keys;
  if (RegistryEnumKeys(root, path, &keys) != 0) return;
  const CStr parent = AddTrailingSlash(path);
  for (int i = 0; i < keys.GetCount(); ++i) ExportKey(root, rootName, parent + keys.GetAt(i), out);
}

}  // namespace

std::string RegistryValueLine(const char* name, std::uint32_t type, const std::vector<unsigned char>& data) {
  std::string line;
  AppendValueLine(CStr(name), type, data, &line);
  return line;
}

void RegistryExportKey(HKEY root, const char* path, CStr* text) {
  CallGuardedVoid([&] {
    const CStr rootName = RegistryRootName(root);
    if (text == nullptr || rootName.IsEmpty()) return;
    std::string out;
    ExportKey(root, rootName, path != nullptr ? path : "", &out);
    text->Append(out.c_str());
  });
}

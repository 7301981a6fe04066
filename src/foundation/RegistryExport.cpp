#include "corvella/RegistryExport.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "corvella/FileUtils.h"
#include "foundation/ExportGuard.h"
#include "foundation/RegistryExportEncoding.h"
#include "foundation/RegistryExportFile.h"
#include "foundation/RegistryInternal.h"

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

// The two forms of exported text: RegistryExportKey's, and the registry editor's file.
enum class Form { kText, kFile };

// Characters on the last line of *out, counted as the UTF-16 units the file holds.
std::size_t Column(const std::string& out) {
  const std::size_t start = out.rfind('\n');
  const std::string_view line = std::string_view(out).substr(start == std::string::npos ? 0 : start + 1);
  return EncodeUtf16Le(line).size() / 2;
}

// The bytes as two lowercase hex digits each, separated by commas. In the file form a line
// ends, as the registry editor ends it, with a '\\' before it would pass 80 characters, and
// the next line starts with two blanks and holds at least one byte.
void AppendHex(const std::vector<unsigned char>& bytes, Form form, std::string* out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  static constexpr std::size_t kLastStart = 76;  // "xx," and the '\\' still fit in 80
  out->reserve(out->size() + bytes.size() * 3 + bytes.size() / 8);
  std::size_t column = form == Form::kFile && !bytes.empty() ? Column(*out) : 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) {
      out->push_back(',');
      ++column;
    }
    if (form == Form::kFile && column > kLastStart) {
      out->append("\\\n  ");
      column = 2;
    }
    out->push_back(kDigits[bytes[i] >> 4]);
    out->push_back(kDigits[bytes[i] & 0xF]);
    column += 2;
  }
}

// Text that reads back from quotes as exactly these bytes and one terminating NUL. The file
// form writes text with line breaks as hex, which every reader of the format takes back.
bool IsQuotable(const std::vector<unsigned char>& data, Form form) {
  if (data.empty() || data.back() != 0) return false;
  for (std::size_t i = 0; i + 1 < data.size(); ++i) {
    if (data[i] == 0) return false;
    if (form == Form::kFile && (data[i] == '\n' || data[i] == '\r')) return false;
  }
  return true;
}

// The data part of a value line (after the '=').
void AppendData(std::uint32_t type, const std::vector<unsigned char>& data, Form form, std::string* out) {
  if (type == REG_SZ && IsQuotable(data, form)) {
    out->push_back('"');
    AppendEscaped(reinterpret_cast<const char*>(data.data()), data.size() - 1, out);
    out->push_back('"');
    return;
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
  if (form == Form::kFile && IsRegistryTextType(type)) {
    const std::string units = EncodeUtf16Le(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    AppendHex(std::vector<unsigned char>(units.begin(), units.end()), form, out);
  } else {
    AppendHex(data, form, out);
  }
}

void AppendValueLine(const CStr& name, std::uint32_t type, const std::vector<unsigned char>& data, Form form,
                     std::string* out) {
  if (name.IsEmpty()) {
    out->push_back('@');
  } else {
    out->push_back('"');
    AppendEscaped(name, static_cast<std::size_t>(name.GetLength()), out);
    out->push_back('"');
  }
  out->push_back('=');
  AppendData(type, data, form, out);
}

void ExportKey(HKEY root, const char* rootName, const char* path, Form form, std::string* out) {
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
      AppendValueLine(name, type, data, form, out);
      out->push_back('\n');
    }
  }
  out->push_back('\n');

  CStrList keys;
  if (RegistryEnumKeys(root, path, &keys) != 0) return;
  const CStr parent = AddTrailingSlash(path);
  for (int i = 0; i < keys.GetCount(); ++i) ExportKey(root, rootName, parent + keys.GetAt(i), form, out);
}

}  // namespace

std::string RegistryValueLine(const char* name, std::uint32_t type, const std::vector<unsigned char>& data) {
  std::string line;
  AppendValueLine(CStr(name), type, data, Form::kText, &line);
  return line;
}

std::string RegistryFileValueLine(const char* name, std::uint32_t type, const std::vector<unsigned char>& data) {
  std::string line;
  AppendValueLine(CStr(name), type, data, Form::kFile, &line);
  return line;
}

std::string RegistryExportFileText(HKEY root, const char* path) {
  const CStr rootName = RegistryRootName(root);
  if (rootName.IsEmpty()) return std::string();
  std::string keys;
  ExportKey(root, rootName, path != nullptr ? path : "", Form::kFile, &keys);
  return keys.empty() ? keys : kRegistryFileHeader + std::string("\n\n") + keys;
}

std::string RegistryFileBytes(std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') lines.push_back('\r');
    lines.push_back(c);
  }
  return "\xFF\xFE" + EncodeUtf16Le(lines);
}

void RegistryExportKey(HKEY root, const char* path, CStr* text) {
  CallGuardedVoid([&] {
    const CStr rootName = RegistryRootName(root);
    if (text == nullptr || rootName.IsEmpty()) return;
    std::string out;
    ExportKey(root, rootName, path != nullptr ? path : "", Form::kText, &out);
    text->Append(out.c_str());
  });
}

#include "foundation/RegistryImport.h"

#include <cstring>

#include "foundation/RegistryInternal.h"
#include "platform/RegistryStore.h"

namespace {

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

std::string_view Trim(std::string_view text) {
  text = TrimLeft(text);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 1 to maxDigits hex digits, nothing else.
bool ParseHexNumber(std::string_view text, std::size_t maxDigits, std::uint32_t* value) {
  if (text.empty() || text.size() > maxDigits) return false;
  std::uint32_t result = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    result = result << 4 | static_cast<std::uint32_t>(digit);
  }
  *value = result;
  return true;
}

}  // namespace

bool ParseHexBytes(std::string_view text, std::vector<unsigned char>* bytes) {
  if (Trim(text).empty()) return true;
  for (;;) {
    const std::size_t comma = text.find(',');
    std::uint32_t byte = 0;
    if (!ParseHexNumber(Trim(text.substr(0, comma)), 2, &byte)) return false;
    bytes->push_back(static_cast<unsigned char>(byte));
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
    // Tolerate the comma a continued line ends with before its last line was joined.
    if (Trim(text).empty()) return true;
  }
}

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : m_text(text) {}

  bool Run(std::vector<RegImportKey>* keys, std::string* error) {
    if (m_text.find('\0') != std::string_view::npos)
      return Fail("the text holds NUL bytes (a file in UTF-16 cannot be read; save it as UTF-8)", error);
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF") m_text.remove_prefix(3);
    std::string_view line;
    bool first = true;
    while (NextLine(&line)) {
      const std::string_view trimmed = Trim(line);
      const bool wasFirst = first;
      first = false;
      if (trimmed.empty() || trimmed.front() == ';') continue;
      if (wasFirst && (trimmed == "REGEDIT4" || trimmed == "Windows Registry Editor Version 5.00")) continue;
      bool ok;
      if (trimmed.front() == '[') {
        ok = ParseKey(trimmed, keys);
      } else if (trimmed.front() == '"' || trimmed.front() == '@') {
        ok = ParseValue(trimmed, keys);
      } else {
        ok = Error("the line is neither a key header nor a value");
      }
      if (!ok) {
        keys->clear();
        return Fail(m_error, error);
      }
    }
    return true;
  }

 private:
  bool Fail(const std::string& why, std::string* error) {
    *error = "line " + std::to_string(m_line) + ": " + why;
    return false;
  }
  bool Error(const char* why) {
    m_error = why;
    return false;
  }

  bool NextLine(std::string_view* line) {
    if (m_pos >= m_text.size()) return false;
    std::size_t end = m_text.find('\n', m_pos);
    if (end == std::string_view::npos) end = m_text.size();
    *line = m_text.substr(m_pos, end - m_pos);
    if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
    m_pos = end + 1;
    ++m_line;
    return true;
  }

  bool ParseKey(std::string_view line, std::vector<RegImportKey>* keys) {
    if (line.back() != ']' || line.size() < 2) return Error("a key header must end with ']'");
    std::string_view inner = line.substr(1, line.size() - 2);
    if (!inner.empty() && inner.front() == '-') return Error("deleting keys is not supported");
    const std::size_t separator = inner.find_first_of("\\/");
    const HKEY root = CRegistryStore::RootFromName(inner.substr(0, separator));
    if (root == nullptr) return Error("the key does not start with the name of a root (HKEY_CURRENT_USER, ...)");
    const std::string rest(separator == std::string_view::npos ? std::string_view() : inner.substr(separator + 1));
    RegImportKey key;
    key.root = root;
    const CStr native = RegistryNormalizePath(rest.c_str());
    if (!CRegistryStore::CanonicalPath(native.IsEmpty() ? "" : static_cast<const char*>(native), &key.path, &m_error))
      return false;
    keys->push_back(std::move(key));
    return true;
  }

  // A quoted text at the start of *text, with its escapes resolved; *text moves past it.
  bool ParseQuoted(std::string_view* text, std::string* out) {
    std::size_t i = 1;
    for (; i < text->size(); ++i) {
      const char c = (*text)[i];
      if (c == '"') break;
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      if (++i == text->size()) break;
      switch ((*text)[i]) {
        case '\\': out->push_back('\\'); break;
        case '"': out->push_back('"'); break;
        case 'n': out->push_back('\n'); break;
        case 'r': out->push_back('\r'); break;
        default: return Error("unknown escape in quoted text (only \\\\, \\\", \\n and \\r are known)");
      }
    }
    if (i >= text->size()) return Error("the quoted text has no closing '\"'");
    text->remove_prefix(i + 1);
    return true;
  }

  bool ParseValue(std::string_view line, std::vector<RegImportKey>* keys) {
    if (keys->empty()) return Error("a value comes before the first key header");
    RegImportValue value;
    std::string_view rest = line;
    if (rest.front() == '@') {
      rest.remove_prefix(1);
    } else if (!ParseQuoted(&rest, &value.name)) {
      return false;
    }
    if (value.name.size() > CRegistryStore::kMaxValueNameBytes) return Error("the value name is longer than 16,383 bytes");
    rest = TrimLeft(rest);
    if (rest.empty() || rest.front() != '=') return Error("the value name must be followed by '='");
    rest = TrimLeft(rest.substr(1));
    if (!ParseData(rest, &value)) return false;
    keys->back().values.push_back(std::move(value));
    return true;
  }

  bool ParseData(std::string_view data, RegImportValue* value) {
    if (!data.empty() && data.front() == '"') {
      std::string text;
      if (!ParseQuoted(&data, &text)) return false;
      if (!Trim(data).empty()) return Error("unexpected text after the closing '\"'");
      value->type = REG_SZ;
      value->data.assign(text.begin(), text.end());
      value->data.push_back(0);
      return true;
    }
    if (data.substr(0, 6) == "dword:") {
      std::uint32_t number = 0;
      if (!ParseHexNumber(Trim(data.substr(6)), 8, &number)) return Error("dword: needs 1 to 8 hex digits");
      value->type = REG_DWORD;
      value->data = {static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8),
                     static_cast<unsigned char>(number >> 16), static_cast<unsigned char>(number >> 24)};
      return true;
    }
    if (data.substr(0, 4) == "hex:") {
      value->type = REG_BINARY;
      return ParseBytes(data.substr(4), &value->data);
    }
    if (data.substr(0, 4) == "hex(") {
      const std::size_t close = data.find("):");
      if (close == std::string_view::npos || !ParseHexNumber(data.substr(4, close - 4), 8, &value->type))
        return Error("hex(N): needs a type number of 1 to 8 hex digits");
      return ParseBytes(data.substr(close + 2), &value->data);
    }
    if (Trim(data) == "-") return Error("deleting values is not supported");
    return Error("unknown value data (expected \"text\", dword:, hex: or hex(N):)");
  }

  // Hex byte pairs separated by commas; a trailing '\' continues the list on the next line.
  bool ParseBytes(std::string_view first, std::vector<unsigned char>* bytes) {
    std::string list;
    std::string_view part = Trim(first);
    while (!part.empty() && part.back() == '\\') {
      list.append(part.substr(0, part.size() - 1));
      std::string_view next;
      if (!NextLine(&next)) return Error("the bytes continue past the end of the text");
      part = Trim(next);
    }
    list.append(part);
    if (!ParseHexBytes(list, bytes)) return Error("bytes must be pairs of hex digits separated by commas");
    return true;
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
  int m_line = 0;
  std::string m_error;
};

}  // namespace

bool ParseRegistryText(std::string_view text, std::vector<RegImportKey>* keys, std::string* error) {
  keys->clear();
  try {
    return Parser(text).Run(keys, error);
  } catch (const std::bad_alloc&) {
    keys->clear();
    *error = "out of memory";
    return false;
  }
}

namespace {

std::string LastReason() {
  const CStr reason = RegistryLastError();
  return reason.IsEmpty() ? std::string("unknown reason") : std::string(reason);
}

}  // namespace

bool WriteRegistryKeys(const std::vector<RegImportKey>& keys, std::string* error) {
  for (const RegImportKey& key : keys) {
    const CStr rootName = RegistryRootName(key.root);
    const std::string where = std::string(rootName) + (key.path.empty() ? "" : "\\" + key.path);
    if (RegistryCreateKey(key.root, key.path.c_str(), nullptr) != 0) {
      *error = "cannot create " + where + ": " + LastReason();
      return false;
    }
    for (const RegImportValue& value : key.values) {
      if (RegistrySetValue(key.root, key.path.c_str(), value.name.c_str(), value.type, value.data.data(),
                           value.data.size()) != 0) {
        *error = "cannot write \"" + value.name + "\" in " + where + ": " + LastReason();
        return false;
      }
    }
  }
  return true;
}

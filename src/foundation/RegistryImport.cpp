/*
 * Turns the bytes of a registry file into a list of keys and values, and in a separate call
 * applies such a list to the registry. Parsing runs in one Parser: it brings the file to UTF-8,
 * picks the encoding of hex text data from the first line, then goes through the lines, adding
 * each value to the key header read last. All readers share one line cursor, because a list of
 * bytes can take in further lines. The first fault ends the parse and empties the list, so a
 * caller can have the whole file checked before writing. Writing follows file order and undoes
 * nothing when a change fails.
 */
#include "foundation/RegistryImport.h"

#include <algorithm>
#include <cstring>

#include "foundation/RegistryExportEncoding.h"
#include "foundation/RegistryExportFile.h"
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
  // The digit limit keeps the result in range: callers pass 2 for a byte and 8 for a 32-bit
  // number, so the shift below never loses a set bit. "1f" gives 1, then 1 << 4 | 15 = 31.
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

// Takes one item off the front per round. An empty item between commas fails, as in "01,,02", but
// a single comma at the end passes. Bytes read before a bad item stay in *bytes, so a caller that
// gets false must not use them.
bool ParseHexBytes(std::string_view text, std::vector<unsigned char>* bytes) {
  if (Trim(text).empty()) return true;
  for (;;) {
    const std::size_t comma = text.find(',');
    std::uint32_t byte = 0;
    // Without a further comma, substr(0, npos) is the whole remaining text, so the last item needs
    // no case of its own.
    if (!ParseHexNumber(Trim(text.substr(0, comma)), 2, &byte)) return false;
    bytes->push_back(static_cast<unsigned char>(byte));
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
    // Tolerate the comma a continued line ends with before its last line was joined.
    if (Trim(text).empty()) return true;
  }
}

namespace {

// The string encoding of a file's text data, told by its first line.
enum class Form {
  kOwn,      // no header: RegistryExportKey's text, hex data as stored
  kAnsi,     // "REGEDIT4": hex data of text types in Windows-1252
  kUnicode,  // "Windows Registry Editor Version 5.00": hex data of text types in UTF-16 LE
};

std::string_view FirstLine(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  // The CR has to go before Trim, which strips only blanks and tabs; otherwise a header in a file
  // with CR LF line ends would match neither known header.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return Trim(line);
}

int LineOf(std::string_view text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Good for one file only: Run does not reset the position, line number or form. Helpers that fail
// leave the reason in m_error and the line in m_line, and Run joins the two into the message.
class Parser {
 public:
  bool Run(std::string_view file, std::vector<RegImportKey>* keys, std::string* error) {
    if (!Decode(file)) return Fail(m_error, error);
    // Key paths and names are later handed on as C strings, which a NUL would cut short. UTF-16
    // text without a byte order mark also ends up here, since its ASCII characters each carry a
    // zero byte.
    const std::size_t nul = m_text.find('\0');
    if (nul != std::string_view::npos) {
      m_line = LineOf(m_text, nul);
      return Fail("the text holds NUL bytes (UTF-16 needs a byte order mark)", error);
    }
    const std::string_view header = FirstLine(m_text);
    if (header == kRegistryFileHeaderAnsi) m_form = Form::kAnsi;
    if (header == kRegistryFileHeader) m_form = Form::kUnicode;
    std::string_view line;
    bool first = true;
    while (NextLine(&line)) {
      const std::string_view trimmed = Trim(line);
      const bool wasFirst = first;
      first = false;
      if (trimmed.empty() || trimmed.front() == ';') continue;
      if (wasFirst && m_form != Form::kOwn) continue;
      bool ok;
      if (trimmed.front() == '[') {
        ok = ParseKey(trimmed, keys);
      } else if (trimmed.front() == '"' || trimmed.front() == '@') {
        ok = ParseValue(trimmed, keys);
      } else {
        ok = Error("the line is neither a key header nor a value");
      }
      if (!ok) {
        // Keys parsed before the fault are dropped too, so a caller cannot apply half a file.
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

  // Sets m_text to the file as UTF-8 (escapes resolved), by its byte order mark or header.
  bool Decode(std::string_view file) {
    // m_text is only a view, of the caller's bytes or of m_decoded, so neither may change while
    // lines are being read.
    m_text = file;
    if (file.substr(0, 2) == "\xFF\xFE") {
      std::size_t failedAt = 0;
      if (!DecodeUtf16Le(file.substr(2), &m_decoded, &failedAt)) {
        // m_decoded ends where the conversion stopped, so counting its line breaks gives the line
        // of the fault.
        m_line = LineOf(m_decoded, m_decoded.size());
        // A lone last byte stops the conversion one short of the end: with 5 bytes after the mark,
        // failedAt is 4 and 4 + 1 == 5. The 2 is the byte order mark, which failedAt does not
        // count.
        return Error(failedAt + 1 == file.size() - 2 ? "the UTF-16 text ends in half a character"
                                                     : "the UTF-16 text holds an unpaired surrogate");
      }
      m_text = m_decoded;
    } else if (file.substr(0, 2) == "\xFE\xFF") {
      m_line = 1;
      return Error("the text is UTF-16 big-endian; save it as UTF-16 LE or UTF-8");
    } else if (file.substr(0, 3) == "\xEF\xBB\xBF") {
      // Only the mark is removed. Run still looks at the header, so a "REGEDIT4" file with this
      // mark has its text read as UTF-8 but its hex text data as Windows-1252.
      m_text.remove_prefix(3);
    } else if (FirstLine(file) == kRegistryFileHeaderAnsi) {
      m_decoded = DecodeWindows1252(file);
      m_text = m_decoded;
    }
    return true;
  }

  bool NextLine(std::string_view* line) {
    if (m_pos >= m_text.size()) return false;
    std::size_t end = m_text.find('\n', m_pos);
    if (end == std::string_view::npos) end = m_text.size();
    *line = m_text.substr(m_pos, end - m_pos);
    if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
    // Steps over the line break. After a last line without one, m_pos is size + 1, hence the >=
    // test above; a final line break yields no extra empty line.
    m_pos = end + 1;
    ++m_line;
    return true;
  }

  // Splits "[-ROOT\Path]" into the deletion mark, the root name up to the first separator, and the
  // path after it. A header that occurs twice gives two entries, which keeps the file order for
  // writing.
  bool ParseKey(std::string_view line, std::vector<RegImportKey>* keys) {
    if (line.back() != ']' || line.size() < 2) return Error("a key header must end with ']'");
    std::string_view inner = line.substr(1, line.size() - 2);
    RegImportKey key;
    if (!inner.empty() && inner.front() == '-') {
      key.remove = true;
      inner.remove_prefix(1);
    }
    const std::size_t separator = inner.find_first_of("\\/");
    const HKEY root = CRegistryStore::RootFromName(inner.substr(0, separator));
    if (root == nullptr) return Error("the key does not start with the name of a root (HKEY_CURRENT_USER, ...)");
    const std::string rest(separator == std::string_view::npos ? std::string_view() : inner.substr(separator + 1));
    key.root = root;
    const CStr native = RegistryNormalizePath(rest.c_str());
    if (!CRegistryStore::CanonicalPath(native.IsEmpty() ? "" : static_cast<const char*>(native), &key.path, &m_error))
      return false;
    // Tested on the canonical path rather than the raw text, so a spelling such as "[-ROOT\]" that
    // comes down to an empty path is refused as well.
    if (key.remove && key.path.empty()) return Error("a root key cannot be deleted");
    keys->push_back(std::move(key));
    return true;
  }

  // A quoted text at the start of *text, with its escapes resolved; *text moves past it.
  bool ParseQuoted(std::string_view* text, std::string* out) {
    // Starts at 1 because the caller has already seen the opening quote. Going byte by byte is
    // fine in UTF-8, where no byte of a multibyte character equals a quote or backslash.
    std::size_t i = 1;
    for (; i < text->size(); ++i) {
      const char c = (*text)[i];
      if (c == '"') break;
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      // A backslash as the last character leaves i at the end, which the check after the loop
      // reports as a missing closing quote.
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
    // WriteRegistryKeys skips the values of a key marked for removal, so they are refused here
    // instead of being lost silently.
    if (keys->back().remove) return Error("a value cannot follow a key deletion ([-...])");
    RegImportValue value;
    std::string_view rest = line;
    if (rest.front() == '@') {
      rest.remove_prefix(1);
    } else if (!ParseQuoted(&rest, &value.name)) {
      return false;
    }
    // Measured after the escapes are resolved, so "\n" counts as one byte.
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
      // Lowest byte first, the order AppendData reads when exporting: dword:102 is stored as 02 01
      // 00 00.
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
      // ParseBytes moves m_line along with continued lines. A conversion fault concerns the value
      // as a whole, so it is reported at the line where the value starts.
      const int line = m_line;
      if (!ParseBytes(data.substr(close + 2), &value->data)) return false;
      if (!IsRegistryTextType(value->type) || m_form == Form::kOwn) return true;
      if (!StoredText(&value->data)) {
        m_line = line;
        return false;
      }
      return true;
    }
    if (Trim(data) == "-") {
      value->remove = true;
      return true;
    }
    return Error("unknown value data (expected \"text\", dword:, hex: or hex(N):)");
  }

  // Hex byte pairs separated by commas; a trailing '\' continues the list on the next line.
  // Each line is read on its own, so that a fault names its own line.
  bool ParseBytes(std::string_view first, std::vector<unsigned char>* bytes) {
    std::string_view part = Trim(first);
    // For "01,02,\" followed by "03", the first round adds 01 and 02, and the call after the loop
    // adds 03. The comma before the backslash is required so that a byte cannot be split across
    // two lines.
    while (!part.empty() && part.back() == '\\') {
      part = Trim(part.substr(0, part.size() - 1));
      if (!part.empty() && part.back() != ',') return Error("a continued line of bytes must end with \",\\\"");
      if (!ParseHexBytes(part, bytes)) return Error("bytes must be pairs of hex digits separated by commas");
      std::string_view next;
      if (!NextLine(&next)) return Error("the bytes continue past the end of the text");
      part = Trim(next);
    }
    if (!ParseHexBytes(part, bytes)) return Error("bytes must be pairs of hex digits separated by commas");
    return true;
  }

  // The hex data of a text type, from the file's string encoding to the stored form.
  bool StoredText(std::vector<unsigned char>* data) {
    // This view points into *data, so the result is built in a separate string and assigned only
    // once the conversion is done.
    const std::string_view bytes(reinterpret_cast<const char*>(data->data()), data->size());
    std::string text;
    if (m_form == Form::kAnsi) {
      text = DecodeWindows1252(bytes);
    } else {
      // Terminators are converted like other characters: after the 5.00 header, hex(1):61,00,00,00
      // is stored as 61 00.
      if (bytes.size() % 2 != 0) return Error("the text data holds an odd number of bytes, which is not UTF-16");
      std::size_t failedAt = 0;
      if (!DecodeUtf16Le(bytes, &text, &failedAt)) return Error("the text data holds an unpaired UTF-16 surrogate");
    }
    data->assign(text.begin(), text.end());
    return true;
  }

  std::string m_decoded;
  Form m_form = Form::kOwn;
  std::string_view m_text;
  std::size_t m_pos = 0;
  int m_line = 0;
  std::string m_error;
};

}  // namespace

bool ParseRegistryText(std::string_view text, std::vector<RegImportKey>* keys, std::string* error) {
  keys->clear();
  // The keys own copies of their text, so they outlive both the Parser and the file's bytes. A
  // failed allocation is reported without a line number.
  try {
    return Parser().Run(text, keys, error);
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

// Entries are applied one by one, so "[-ROOT\X]" followed by "[ROOT\X]" and values replaces the
// key's old contents. A key without values is still created.
bool WriteRegistryKeys(const std::vector<RegImportKey>& keys, std::string* error) {
  for (const RegImportKey& key : keys) {
    const CStr rootName = RegistryRootName(key.root);
    const std::string where = std::string(rootName) + (key.path.empty() ? "" : "\\" + key.path);
    const char* path = key.path.c_str();
    if (key.remove) {
      // The existence test comes first so that an absent key counts as deleted; values marked for
      // removal are treated the same way below.
      if (RegistryKeyExists(key.root, path) && RegistryDeleteKey(key.root, path) != 0) {
        *error = "cannot delete " + where + ": " + LastReason();
        return false;
      }
      continue;
    }
    if (RegistryCreateKey(key.root, path, nullptr) != 0) {
      *error = "cannot create " + where + ": " + LastReason();
      return false;
    }
    for (const RegImportValue& value : key.values) {
      // An empty name stands for the default value and is passed on as "".
      const char* name = value.name.c_str();
      const bool failed =
          value.remove
              ? RegistryValueExists(key.root, path, name) && RegistryDeleteValue(key.root, path, name) != 0
              : RegistrySetValue(key.root, path, name, value.type, value.data.data(), value.data.size()) != 0;
      if (failed) {
        *error = std::string(value.remove ? "cannot delete \"" : "cannot write \"") + value.name + "\" in " + where +
                 ": " + LastReason();
        return false;
      }
    }
  }
  return true;
}

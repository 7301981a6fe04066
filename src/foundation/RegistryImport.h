// Reading registry files (the registry editor's export files, and the text RegistryExportKey
// writes) into keys and values.
//
// Encodings: UTF-16 LE with a byte order mark; UTF-8 with or without one; a file whose first
// line is "REGEDIT4" and that has no byte order mark is in Windows-1252 and is read as UTF-8.
// Text is stored as UTF-8; the escapes of bytes outside UTF-8 (see RegistryExportEncoding.h)
// come back as those bytes.
//
// Accepted: an optional first line "REGEDIT4" or "Windows Registry Editor Version 5.00",
// blank lines, comment lines starting with ';', key headers "[ROOT\Path]" or "[ROOT]" (ROOT a
// predefined root's name or short form, '/' accepted as separator), key deletions
// "[-ROOT\Path]", and value lines "NAME"=DATA or @=DATA, where NAME and quoted text escape '\'
// and '"' with '\' and know \n and \r, and DATA is "text" (REG_SZ), dword:1 to 8 hex digits
// (REG_DWORD), hex:bytes (REG_BINARY), hex(N):bytes (type N, in hex) or - (delete the value).
// Bytes are hex pairs separated by commas; a line of bytes ending in ",\" continues on the
// next line. Lines may end with CR LF. The hex data of hex(1), hex(2) and hex(7) is text in
// the file's string encoding: UTF-16 LE after the 5.00 header, Windows-1252 after "REGEDIT4",
// and the stored bytes themselves in a file without a header (RegistryExportKey's text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corvella/Registry.h"

// The largest registry file corvella-reg import reads (64 MiB).
inline constexpr std::size_t kMaxRegistryFileBytes = std::size_t{64} << 20;

struct RegImportValue {
  std::string name;  // empty for the default value
  std::uint32_t type = 0;
  std::vector<unsigned char> data;  // as stored: REG_SZ text with its terminating NUL
  bool remove = false;              // "NAME"=-: delete the value (type and data unused)
};

struct RegImportKey {
  HKEY root = nullptr;
  std::string path;  // native form, checked: it can name a key
  std::vector<RegImportValue> values;
  bool remove = false;  // [-ROOT\Path]: delete the key and everything below it (no values)
};

// Appends the bytes of a list of hex pairs separated by commas ("01,ab,ff"; blanks around the
// pairs allowed; the empty list is no bytes). False when the list has anything else.
bool ParseHexBytes(std::string_view text, std::vector<unsigned char>* bytes);

// Parses the whole file (its bytes, in any of the encodings above). On success *keys holds
// every key header in file order with its values; on failure false, *keys is empty and *error
// says what is wrong and where ("line 12: ..."). Nothing is written anywhere.
bool ParseRegistryText(std::string_view file, std::vector<RegImportKey>* keys, std::string* error);

// Deletes or creates each key and deletes or writes its values, in order (deleting what does
// not exist succeeds). Stops at the first change that fails and returns false with the reason
// in *error (what was changed before stays).
bool WriteRegistryKeys(const std::vector<RegImportKey>& keys, std::string* error);

// Reading registry text (the layout RegistryExportKey writes) back into keys and values.
//
// Accepted: an optional first line "REGEDIT4" or "Windows Registry Editor Version 5.00" (after
// an optional UTF-8 byte order mark), blank lines, comment lines starting with ';', key
// headers "[ROOT\Path]" or "[ROOT]" (ROOT a predefined root's name or short form, '/' accepted
// as separator), and value lines "NAME"=DATA or @=DATA, where NAME and quoted text escape
// '\' and '"' with '\' and know \n and \r, and DATA is "text" (REG_SZ), dword:1 to 8 hex
// digits (REG_DWORD), hex:bytes (REG_BINARY) or hex(N):bytes (type N, in hex); bytes are hex
// pairs separated by commas, and a line of bytes ending in '\' continues on the next line.
// Lines may end with CR LF. Anything else (deleting entries with '-' included) is an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corvella/Registry.h"

struct RegImportValue {
  std::string name;  // empty for the default value
  std::uint32_t type = 0;
  std::vector<unsigned char> data;  // as stored: REG_SZ text with its terminating NUL
};

struct RegImportKey {
  HKEY root = nullptr;
  std::string path;  // native form, checked: it can name a key
  std::vector<RegImportValue> values;
};

// Appends the bytes of a list of hex pairs separated by commas ("01,ab,ff"; blanks around the
// pairs allowed; the empty list is no bytes). False when the list has anything else.
bool ParseHexBytes(std::string_view text, std::vector<unsigned char>* bytes);

// Parses the whole text. On success *keys holds every key header in file order with its
// values; on failure false, *keys is empty and *error says what is wrong and where
// ("line 12: ..."). Nothing is written anywhere.
bool ParseRegistryText(std::string_view text, std::vector<RegImportKey>* keys, std::string* error);

// Creates each key and writes its values, in order. Stops at the first write that fails and
// returns false with the reason in *error (what was written before stays).
bool WriteRegistryKeys(const std::vector<RegImportKey>& keys, std::string* error);

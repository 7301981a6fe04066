// The registry editor's export file of a key (implemented beside RegistryExportKey, whose
// walk and value lines it shares).
//
// The file form differs from RegistryExportKey's text in these points: it starts with the
// header line and a blank line; hex data that would pass 80 characters on a line wraps, each
// line but the last ending in '\' and the next one starting with two blanks; the hex data of the text types
// (hex(1), hex(2), hex(7)) is the text as UTF-16 LE, terminators included; REG_SZ text with a
// line break is written as hex(1) rather than with escapes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corvella/Registry.h"

// The first line of every file this form writes, and the one that marks a file whose text
// data is UTF-16 ("REGEDIT4" marks the older form in the ANSI code page).
inline constexpr const char* kRegistryFileHeader = "Windows Registry Editor Version 5.00";
inline constexpr const char* kRegistryFileHeaderAnsi = "REGEDIT4";

// The file's text as UTF-8 with "\n" line ends: the header, a blank line, then each key (a
// key before its subkeys) with its values and a blank line. Empty when the key does not exist
// or the root is unknown; values that cannot be read are left out.
std::string RegistryExportFileText(HKEY root, const char* path);

// One value of the file form ("name"=data or @=data), its wrapped lines joined by "\n".
std::string RegistryFileValueLine(const char* name, std::uint32_t type, const std::vector<unsigned char>& data);

// The file's text as the registry editor saves it: UTF-16 LE with a byte order mark and
// CR LF line ends.
std::string RegistryFileBytes(std::string_view text);

// Types whose data is text; a file of the registry editor holds their hex data in its string
// encoding (UTF-16 LE after the 5.00 header, the ANSI code page after "REGEDIT4").
inline bool IsRegistryTextType(std::uint32_t type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

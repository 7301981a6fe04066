// Registry operations the library's own tools and parsers need beyond the public ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "corvella/CStr.h"
#include "corvella/Registry.h"

// 1 when the key exists, 0 when it does not, -1 when the registry cannot tell (a hive that
// cannot be opened or read; RegistryLastError says why).
int RegistryLookUpKey(HKEY root, const char* path);
// Reads a value's type and raw bytes. False when the key or value is missing or unreadable.
bool RegistryReadValue(HKEY root, const char* path, const char* name, std::uint32_t* type,
                       std::vector<unsigned char>* data);
// Writes a value of any type, creating the key when needed. Error flag as the public setters.
unsigned int RegistrySetValue(HKEY root, const char* path, const char* name, std::uint32_t type, const void* data,
                              std::size_t size);
// The root of a name: "HKEY_CURRENT_USER" and the other full names, or the short forms HKCR,
// HKCU, HKLM, HKU and HKCC, ASCII case ignored. Null for anything else.
HKEY RegistryRootFromName(const char* name);
// One value line of the export text, without its line end: "name"=data or @=data.
std::string RegistryValueLine(const char* name, std::uint32_t type, const std::vector<unsigned char>& data);
// Why the calling thread's last failed registry operation failed (empty when none did).
CStr RegistryLastError();

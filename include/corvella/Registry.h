// The registry: a typed, hierarchical settings store shared by every product process.
//
// Keys are reached from one of the predefined roots below by a key path written with forward
// slashes ("Software/Corvella/Coffer/6"); backslashes are accepted too, a trailing separator and
// doubled separators are ignored, and so are empty components ("/Software" names "Software").
// Key and value names compare without regard to ASCII letter case and keep the case they were
// created with. Subkeys are listed in name order (ASCII case ignored), values in the order they
// were created. The empty value name is the key's default value; a null name counts as empty.
//
// Each root lives in its own hive file: HKEY_CURRENT_USER per user under
// $XDG_CONFIG_HOME/corvella/ (~/.config/corvella/ by default), the other roots machine-wide under
// /var/lib/corvella/; the environment variable CORVELLA_REGISTRY_DIR puts every hive into one
// folder. When the machine hive cannot be written, writes under HKEY_LOCAL_MACHINE go to an
// overlay kept in the user's own hive, and reads under HKEY_LOCAL_MACHINE look there first; a
// key or value that exists only in the machine hive then cannot be deleted (the delete fails).
//
// Every function does one complete operation and may be called from several threads at once.
// An error flag is 0 on success and 1 on failure. Nothing here throws.
#pragma once

#include <cstdint>

#include "corvella/CStr.h"
#include "corvella/CStrList.h"
#include "corvella/CorvellaExport.h"

// A registry key: one of the predefined roots, or a key opened by RegistryOpenKey or
// RegistryCreateKey (which the caller closes with RegistryCloseKey).
struct HKEY__;
typedef HKEY__* HKEY;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u)))
#define HKEY_CURRENT_CONFIG (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000005u)))
#define HKEY_DYN_DATA (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000006u)))

// Value types. Any other number is kept as it is and read back as raw bytes.
inline constexpr std::uint32_t REG_SZ = 1;         // text, stored with its terminating NUL
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;  // text naming environment variables
inline constexpr std::uint32_t REG_BINARY = 3;     // raw bytes
inline constexpr std::uint32_t REG_DWORD = 4;      // unsigned 32-bit, 4 bytes little-endian
inline constexpr std::uint32_t REG_MULTI_SZ = 7;   // NUL-terminated texts, ended by an empty one

// Access masks for RegistryOpenKey.
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

// The native form of a key path: trailing slash dropped, every '/' turned into '\', runs of
// '\' collapsed into one ("SOFTWARE/Corvella//Shared/" gives "SOFTWARE\Corvella\Shared").
// Empty for a null path.
CORVELLA_API CStr RegistryNormalizePath(const char* path);

// Opens an existing key for the access mask (KEY_READ, KEY_WRITE, ...) and stores its handle
// in *key; the caller closes it with RegistryCloseKey. Returns 1 (and stores null) when root
// is not a predefined root, the key does not exist, key is null, or write access is asked for
// a key whose hive cannot be written.
CORVELLA_API unsigned int RegistryOpenKey(HKEY root, const char* path, HKEY* key, std::uint32_t access);
// Makes sure the key and every key on the way to it exist. With a non-null key the key is
// also opened for writing and its handle stored there (the caller closes it). Returns 1 when
// the key cannot be created (unknown root, a key name longer than 255 bytes or holding a
// control character, more than 512 levels, a hive that cannot be written).
CORVELLA_API unsigned int RegistryCreateKey(HKEY root, const char* path, HKEY* key);
// Closes a handle from RegistryOpenKey or RegistryCreateKey. Closing a predefined root is
// allowed and does nothing; anything else (including a handle closed before) returns 1.
CORVELLA_API unsigned int RegistryCloseKey(HKEY key);

// 1 when the key exists (it can be opened for reading), else 0.
CORVELLA_API int RegistryKeyExists(HKEY root, const char* path);
// 1 when the key has a value of that name (whatever its type and size, the empty value
// included), else 0.
CORVELLA_API int RegistryValueExists(HKEY root, const char* path, const char* name);
// The value's type (REG_SZ, REG_DWORD, ...), or 0 when the key or value is missing.
CORVELLA_API std::uint32_t RegistryGetValueType(HKEY root, const char* path, const char* name);

// Reads a REG_SZ or REG_EXPAND_SZ value (the text up to its first NUL; no expansion) into
// *value. Returns 1, leaving *value unchanged, when the value is missing, of another type or
// value is null.
CORVELLA_API unsigned int RegistryGetString(HKEY root, const char* path, const char* name, CStr* value);
// Reads a REG_DWORD value into *value. Returns 1, leaving *value unchanged, when the value is
// missing, is not a 4-byte REG_DWORD, or value is null.
CORVELLA_API unsigned int RegistryGetDWORD(HKEY root, const char* path, const char* name, std::uint32_t* value);
// Reads the raw bytes of a value of any type into a new buffer that the caller releases with
// free(); *length receives the byte count (a value without data still gives a buffer that
// must be freed). Returns 1, leaving both unchanged, when the value is missing, the buffer
// cannot be allocated or an out pointer is null.
CORVELLA_API unsigned int RegistryGetBinary(HKEY root, const char* path, const char* name, unsigned char** data,
                                            std::uint32_t* length);

// Each creates the key when it is missing and writes the value as REG_SZ (a null text is
// stored as the empty text), REG_DWORD or REG_BINARY, replacing a value of the same name
// (which keeps its place in the order of values). Returns 1 when nothing could be written:
// invalid key path (see RegistryCreateKey), a value name longer than 16,383 bytes, null data
// with a nonzero length, or a hive that cannot be written.
CORVELLA_API unsigned int RegistrySetString(HKEY root, const char* path, const char* name, const char* value);
CORVELLA_API unsigned int RegistrySetDWORD(HKEY root, const char* path, const char* name, std::uint32_t value);
CORVELLA_API unsigned int RegistrySetBinary(HKEY root, const char* path, const char* name, const void* data,
                                            std::uint32_t length);

// Deletes one value. A missing key counts as success (there is nothing to delete); a missing
// value in an existing key, or a value that cannot be deleted, returns 1.
CORVELLA_API unsigned int RegistryDeleteValue(HKEY root, const char* path, const char* name);
// Deletes the key with all its values and every key below it, as one change (either all of it
// goes or nothing does). Returns 1 when the key does not exist, when the path names the root
// itself (the empty path), or when the hive cannot be written.
CORVELLA_API unsigned int RegistryDeleteKey(HKEY root, const char* path);

// Replaces the content of *keys by the names of the key's direct subkeys, in name order.
// Returns 1, leaving the list unchanged, when the key does not exist or keys is null.
CORVELLA_API unsigned int RegistryEnumKeys(HKEY root, const char* path, CStrList* keys);
// Replaces the content of *names by the key's value names, in the order they were created
// (the default value appears as the empty text). Returns 1, leaving the list unchanged, when
// the key does not exist or names is null.
CORVELLA_API unsigned int RegistryEnumValues(HKEY root, const char* path, CStrList* names);

// "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
// "HKEY_CURRENT_CONFIG" or "HKEY_DYN_DATA"; empty for any other handle.
CORVELLA_API CStr RegistryRootName(HKEY root);

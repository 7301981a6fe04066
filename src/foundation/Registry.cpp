/*
 * Offers the process-wide registry store as plain functions. NativePath and View turn the callers'
 * C strings into what the store takes, and the store's results are reduced to simple codes:
 * functions that act return 0 for success and 1 for failure, while the query functions have
 * results of their own. The typed getters all read through RegistryReadValue and check the type
 * themselves; the typed setters encode their value and pass it to RegistrySetValue. Handles from
 * RegistryOpenKey and RegistryCreateKey go back through RegistryCloseKey.
 */
#include "corvella/Registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "corvella/FileUtils.h"
#include "foundation/RegistryInternal.h"
#include "platform/RegistryStore.h"
#include "foundation/ExportGuard.h"

namespace {

using Result = CRegistryStore::Result;

CRegistryStore& Store() { return CRegistryStore::Process(); }

// A string_view must not be built from a null pointer, so a null path or name means the same as an
// empty one.
std::string_view View(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view(); }

// The native path as the store takes it: slashes become backslashes. The store drops empty
// names itself (doubled, leading and trailing separators), so a path without a slash is taken
// as it stands and nothing is copied.
class NativePath {
 public:
  // "Software/App" is copied and becomes "Software\App". Without a slash the view points at the
  // caller's text, which must then outlive this object.
  explicit NativePath(const char* path) : m_view(View(path)) {
    if (m_view.find('/') == std::string_view::npos) return;
    m_own.assign(m_view);
    std::replace(m_own.begin(), m_own.end(), '/', '\\');
    m_view = m_own;
  }
  // A copied view would still point into the other object's m_own.
  NativePath(const NativePath&) = delete;
  NativePath& operator=(const NativePath&) = delete;
  // The view lasts no longer than the object. A temporary passed straight to a store call lives
  // until that call returns.
  operator std::string_view() const { return m_view; }

 private:
  std::string m_own;
  std::string_view m_view;
};

bool IsPredefinedRoot(HKEY key) { return CRegistryStore::RootName(key) != nullptr; }

// Every failure becomes 1, a missing key or value included.
unsigned int Flag(Result result) { return result == Result::Ok ? 0 : 1; }

}  // namespace

CStr RegistryNormalizePath(const char* path) {
  return CallGuarded(CStr(""), [&] {
    if (path == nullptr) return CStr("");
    CStr native = RemoveTrailingSlash(path);
    // Converted before the loop below, so that mixed pairs collapse too: "a/\b" becomes "a\\b",
    // then "a\b". The loop repeats because one pass can leave a pair from a longer run.
    native = native.Replace('/', '\\');
    while (native.Find("\\\\") >= 0) native = native.Replace("\\\\", "\\");
    return native;
  });
}

unsigned int RegistryOpenKey(HKEY root, const char* path, HKEY* key, std::uint32_t access) {
  return CallGuarded(1u, [&]() -> unsigned int {
    if (key == nullptr) return 1;
    *key = Store().OpenHandle(root, NativePath(path), access);
    return *key != nullptr ? 0 : 1;
  });
}

unsigned int RegistryCreateKey(HKEY root, const char* path, HKEY* key) {
  return CallGuarded(1u, [&]() -> unsigned int {
    // Cleared first, so that a failed call leaves no stale handle with the caller.
    if (key != nullptr) *key = nullptr;
    const NativePath native(path);
    if (Store().CreateKey(root, native) != Result::Ok) return 1;
    // A null key asks for creation alone, without a handle to close.
    if (key == nullptr) return 0;
    *key = Store().OpenHandle(root, native, KEY_WRITE);
    // When only the opening fails, the result is 1 although the key now exists.
    return *key != nullptr ? 0 : 1;
  });
}

unsigned int RegistryCloseKey(HKEY key) {
  return CallGuarded(1u, [&]() -> unsigned int {
    // Predefined roots are constants rather than opened handles, so closing one succeeds without
    // asking the store.
    if (IsPredefinedRoot(key)) return 0;
    return Store().CloseHandle(key) ? 0 : 1;
  });
}

// Returns 1 when the key exists, 0 when it is not found and -1 when the store could not tell.
int RegistryLookUpKey(HKEY root, const char* path) {
  return CallGuarded(-1, [&] {
    const Result result = Store().KeyExists(root, NativePath(path));
    return result == Result::Ok ? 1 : result == Result::NotFound ? 0 : -1;
  });
}

// Folds -1 into 0, so 0 does not prove that the key is absent; RegistryLookUpKey keeps the two
// apart.
int RegistryKeyExists(HKEY root, const char* path) { return RegistryLookUpKey(root, path) == 1 ? 1 : 0; }

int RegistryValueExists(HKEY root, const char* path, const char* name) {
  return CallGuarded(0, [&] {
    CRegistryStore::Value value;
    return Store().ReadValue(root, NativePath(path), View(name), &value, false) == Result::Ok ? 1 : 0;
  });
}

// 0 means failure but is also the number of REG_NONE; RegistryValueExists tells the two apart.
std::uint32_t RegistryGetValueType(HKEY root, const char* path, const char* name) {
  return CallGuarded(std::uint32_t{0}, [&]() -> std::uint32_t {
    CRegistryStore::Value value;
    if (Store().ReadValue(root, NativePath(path), View(name), &value, false) != Result::Ok) return 0;
    return value.type;
  });
}

// type and data must not be null. They are written only on success, so the getters below can
// return early without touching their own outputs.
bool RegistryReadValue(HKEY root, const char* path, const char* name, std::uint32_t* type,
                       std::vector<unsigned char>* data) {
  return CallGuarded(false, [&] {
    CRegistryStore::Value value;
    if (Store().ReadValue(root, NativePath(path), View(name), &value) != Result::Ok) return false;
    *type = value.type;
    // Hands over the buffer without copying the bytes.
    data->swap(value.data);
    return true;
  });
}

unsigned int RegistryGetString(HKEY root, const char* path, const char* name, CStr* value) {
  return CallGuarded(1u, [&]() -> unsigned int {
    if (value == nullptr) return 1;
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
    if (!RegistryReadValue(root, path, name, &type, &data)) return 1;
    // An expandable string is returned as stored, with its variables not replaced.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return 1;
    // A value written without terminator ends where its data ends.
    data.push_back(0);
    // The text ends at the first zero byte, so anything stored behind an embedded terminator is
    // dropped.
    CStr text(reinterpret_cast<const char*>(data.data()));
    if (static_cast<const char*>(text) == nullptr) return 1;
    *value = std::move(text);
    return 0;
  });
}

unsigned int RegistryGetDWORD(HKEY root, const char* path, const char* name, std::uint32_t* value) {
  return CallGuarded(1u, [&]() -> unsigned int {
    if (value == nullptr) return 1;
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
    if (!RegistryReadValue(root, path, name, &type, &data)) return 1;
    // Exactly four bytes, lowest first whatever the host's byte order: 78 56 34 12 gives
    // 0x12345678. RegistrySetDWORD writes the same order.
    if (type != REG_DWORD || data.size() != 4) return 1;
    *value = static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
             static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    return 0;
  });
}

// On success the caller owns *data and releases it with free; on failure neither output is
// written.
unsigned int RegistryGetBinary(HKEY root, const char* path, const char* name, unsigned char** data,
                               std::uint32_t* length) {
  return CallGuarded(1u, [&]() -> unsigned int {
    if (data == nullptr || length == nullptr) return 1;
    std::uint32_t type = 0;
    std::vector<unsigned char> bytes;
    if (!RegistryReadValue(root, path, name, &type, &bytes)) return 1;
    // The length is handed out in 32 bits, so a larger value is refused rather than cut.
    if (bytes.size() > UINT32_MAX) return 1;
    // One byte at least, so that even an empty value hands out a buffer to free.
    auto* buffer = static_cast<unsigned char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (buffer == nullptr) return 1;
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    *data = buffer;
    *length = static_cast<std::uint32_t>(bytes.size());
    return 0;
  });
}

unsigned int RegistrySetValue(HKEY root, const char* path, const char* name, std::uint32_t type, const void* data,
                              std::size_t size) {
  return CallGuarded(1u, [&] { return Flag(Store().SetValue(root, NativePath(path), View(name), type, data, size)); });
}

unsigned int RegistrySetString(HKEY root, const char* path, const char* name, const char* value) {
  const char* text = value != nullptr ? value : "";
  // The terminator is stored as part of the value: "abc" takes 4 bytes, and a null or empty text
  // takes 1.
  return RegistrySetValue(root, path, name, REG_SZ, text, std::strlen(text) + 1);
}

unsigned int RegistrySetDWORD(HKEY root, const char* path, const char* name, std::uint32_t value) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return RegistrySetValue(root, path, name, REG_DWORD, bytes, sizeof bytes);
}

unsigned int RegistrySetBinary(HKEY root, const char* path, const char* name, const void* data,
                               std::uint32_t length) {
  return RegistrySetValue(root, path, name, REG_BINARY, data, length);
}

unsigned int RegistryDeleteValue(HKEY root, const char* path, const char* name) {
  return CallGuarded(1u, [&]() -> unsigned int {
    const NativePath native(path);
    const Result key = Store().KeyExists(root, native);
    // Without the key there is no value to delete, so the goal is already reached. Other lookup
    // errors still fail.
    if (key == Result::NotFound) return 0;
    if (key != Result::Ok) return 1;
    return Flag(Store().DeleteValue(root, native, View(name)));
  });
}

unsigned int RegistryDeleteKey(HKEY root, const char* path) {
  return CallGuarded(1u, [&] { return Flag(Store().DeleteKey(root, NativePath(path))); });
}

namespace {

// The caller's list is emptied only after the store has succeeded. If an Add fails midway, the
// names added so far stay in it.
unsigned int FillList(Result result, std::vector<std::string>& names, CStrList* list) {
  if (result != Result::Ok) return 1;
  list->RemoveAll();
  for (const std::string& name : names)
    if (list->Add(CStr(name.c_str())) < 0) return 1;
  return 0;
}

}  // namespace

unsigned int RegistryEnumKeys(HKEY root, const char* path, CStrList* keys) {
  return CallGuarded(1u, [&]() -> unsigned int {
    if (keys == nullptr) return 1;
    std::vector<std::string> names;
    // names is passed by reference and the store fills it before FillList's body runs, so the
    // order of the arguments does not matter.
    return FillList(Store().EnumKeys(root, NativePath(path), &names), names, keys);
  });
}

unsigned int RegistryEnumValues(HKEY root, const char* path, CStrList* names) {
  return CallGuarded(1u, [&]() -> unsigned int {
    if (names == nullptr) return 1;
    std::vector<std::string> found;
    return FillList(Store().EnumValues(root, NativePath(path), &found), found, names);
  });
}

// Empty for a key that is not a predefined root.
CStr RegistryRootName(HKEY root) {
  return CallGuarded(CStr(""), [&] {
    const char* name = CRegistryStore::RootName(root);
    return CStr(name != nullptr ? name : "");
  });
}

HKEY RegistryRootFromName(const char* name) { return CRegistryStore::RootFromName(View(name)); }

CStr RegistryLastError() {
  return CallGuarded(CStr(""), [] { return CStr(CRegistryStore::LastError().c_str()); });
}

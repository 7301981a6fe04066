// CRegistryStore: the process's view of the registry: which hive file holds each root, the
// overlay of HKEY_LOCAL_MACHINE in the user's hive, the rules for key and value names, and the
// handles of open keys.
//
// HKEY_CURRENT_USER lives in the user's hive (HKEY_CURRENT_USER.db in the user folder); every
// other root in a hive of its own name in the machine folder. When the machine hive of
// HKEY_LOCAL_MACHINE cannot be written, its changes go to a tree of the user's hive and its
// reads consult that tree first, then the machine hive. Hives open on first use and stay open
// until the locations change.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "corvella/Registry.h"
#include "platform/RegistryHive.h"

class CRegistryStore {
 public:
  using Result = CRegistryHive::Result;
  using Value = CRegistryHive::Value;

  struct Locations {
    std::string userFolder;        // holds HKEY_CURRENT_USER and the overlay
    std::string machineFolder;     // holds the other roots
    bool machineReadOnly = false;  // open machine hives for reading only, as an ordinary user must
  };

  // Longest key name, deepest key and longest value name that can be written.
  static constexpr std::size_t kMaxKeyNameBytes = 255;
  static constexpr std::size_t kMaxDepth = 512;
  static constexpr std::size_t kMaxValueNameBytes = 16383;

  static CRegistryStore& Process();

  // Replaces the locations taken from the environment (null: read the environment again) and
  // closes every hive, so that the next call opens them at the new place.
  void SetLocations(const Locations* locations);
  // With true, every hive is opened for reading only from the next call on (the open ones are
  // closed): nothing is created or changed, writes fail, and a hive file that does not exist
  // reads as an empty one. For programs that only look at the settings.
  void SetReadOnly(bool readOnly);
  // Closes every hive, copying its journal into the hive file first (see ~CRegistryHive). Runs
  // when the library is unloaded or the process ends; a later call opens the hives again.
  void CloseHives();

  // The name of a predefined root, or null for any other handle.
  static const char* RootName(HKEY root);
  // The root of a name: the full names and the short forms HKCR, HKCU, HKLM, HKU and HKCC,
  // ASCII case ignored. Null for anything else.
  static HKEY RootFromName(std::string_view name);

  // The checked form of a native key path: empty components dropped, each name checked (at
  // most 255 bytes, no control characters), at most 512 levels. False, with the reason in
  // *error, when the path cannot name a key.
  static bool CanonicalPath(std::string_view native, std::string* canonical, std::string* error);

  // Operations on a native key path below a predefined root (any other handle fails). Reads
  // merge the overlay as described above.
  Result KeyExists(HKEY root, std::string_view path);
  // Without data only the type is read.
  Result ReadValue(HKEY root, std::string_view path, std::string_view name, Value* value, bool withData = true);
  Result EnumKeys(HKEY root, std::string_view path, std::vector<std::string>* names);
  Result EnumValues(HKEY root, std::string_view path, std::vector<std::string>* names);
  // True when changes under the root can be stored (in its hive or in the overlay).
  bool CanWrite(HKEY root);
  Result CreateKey(HKEY root, std::string_view path);
  Result SetValue(HKEY root, std::string_view path, std::string_view name, std::uint32_t type, const void* data,
                  std::size_t size);
  // NotFound when the key or value is missing. Failed when what is to be deleted exists in a
  // machine hive that cannot be written (the overlay's copy, if any, is deleted all the same).
  Result DeleteValue(HKEY root, std::string_view path, std::string_view name);
  Result DeleteKey(HKEY root, std::string_view path);

  // A handle for an existing key (null when it does not exist, or write access is asked for
  // and the root cannot be written). Only CloseHandle accepts it.
  HKEY OpenHandle(HKEY root, std::string_view path, std::uint32_t access);
  // False for anything that is not an open handle of this store.
  bool CloseHandle(HKEY key);

  // Why the last failed operation of the calling thread failed.
  static const std::string& LastError();

 private:
  // Where reads and writes of a root go.
  struct Target {
    std::shared_ptr<CRegistryHive> hive;  // null when the hive cannot be opened
    std::int64_t tree = 0;
    bool absent = false;  // read only, and the hive file does not exist: it holds nothing
  };
  struct Route {
    std::array<Target, 2> reads;  // the first readCount, in the order they are consulted
    std::size_t readCount = 0;
    Target write;
    bool virtualized = false;  // HKEY_LOCAL_MACHINE through the overlay
    std::span<const Target> Reads() const { return {reads.data(), readCount}; }
  };
  // The canonical form of a caller's key path (see CanonicalPath). Where the caller's text has
  // that form already, as it usually has, it is used as it stands and nothing is copied.
  class CanonicalKey {
   public:
    CanonicalKey() = default;
    CanonicalKey(const CanonicalKey&) = delete;
    CanonicalKey& operator=(const CanonicalKey&) = delete;
    // As CanonicalPath. The key refers to native's text, which must outlive it.
    bool Assign(std::string_view native, std::string* error);
    operator std::string_view() const { return m_view; }
    bool IsEmpty() const { return m_view.empty(); }

   private:
    std::string m_own;
    std::string_view m_view;
  };

  CRegistryStore() = default;
  // Where the root's reads and writes go; false (with the reason set) for an unknown root.
  bool Plan(HKEY root, Route* route);
  // The hive of the given index, opened from FOLDER/BASE.db if it is not open yet.
  Target OpenTarget(int index, const std::string& folder, std::string_view base, std::int64_t tree,
                    const CRegistryHive::OpenOptions& options);
  Locations ReadLocations();
  // The checked path and the route of a call; false, with *result set, when the call ends
  // before any hive is asked (a path no key can have, an unknown root). creating refuses such a
  // path with a reason; otherwise it counts as missing.
  bool Begin(HKEY root, std::string_view path, bool creating, CanonicalKey* canonical, Route* route, Result* result);
  // Asks each hive the root reads, in order, until one answers Ok.
  template <typename Read>
  Result ReadFirst(const Route& route, Read&& read);
  static Result Fail(const std::string& why);
  // Takes over the hive's reason when result is Failed.
  static Result FromHive(Result result);
  // The names of subkeys (keys true) or values from every hive the root reads.
  Result MergeLists(HKEY root, std::string_view path, bool keys, std::vector<std::string>* names);

  std::mutex m_lock;
  bool m_haveLocations = false;
  bool m_readOnly = false;
  Locations m_locations;
  std::shared_ptr<CRegistryHive> m_hives[7];  // by the low bits of the root's value
  std::unordered_set<HKEY> m_handles;
};

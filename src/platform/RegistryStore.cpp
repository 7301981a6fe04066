/*
 * Serves registry calls on a predefined root and a native path from hive files that are opened on
 * first use and kept in m_hives. A call goes through Begin, which checks and canonicalises the
 * path and lets Plan choose the hives, and then works on the Route it got. Reads try the route's
 * hives in order, while changes go to its single write target. When the hive of HKEY_LOCAL_MACHINE
 * cannot be written, an overlay tree in the user's hive is read before it and takes the writes.
 * m_lock guards the locations, the hive slots and the set of open handles, and is released before
 * the chosen hive is read or changed.
 */
#include "platform/RegistryStore.h"

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <unordered_set>

#include "platform/AsciiCase.h"
#include "platform/Folders.h"

// An open key: where it is and what it was opened for. Handles are only ever compared and
// looked up, so a forged or closed one is recognised and refused.
struct HKEY__ {
  // One of the predefined roots, not another open key: OpenHandle has passed it through Plan
  // before storing it here.
  HKEY root;
  std::string path;
  std::uint32_t access;
};

namespace {

// One reason per thread, so a failure elsewhere cannot replace it before the caller asks. Success
// does not clear it, and a read that fell through to a second hive may leave a reason behind, so
// it means something only after a Failed result.
thread_local std::string t_lastError;

// The name does double duty: it is matched by RootFromName and is also the base name of the root's
// hive file, so changing it would point the store at another file. A null shortName means there is
// no short form.
struct RootRow {
  std::uint32_t value;
  const char* name;
  const char* shortName;
};

constexpr RootRow kRoots[] = {
    {0x80000000u, "HKEY_CLASSES_ROOT", "HKCR"},   {0x80000001u, "HKEY_CURRENT_USER", "HKCU"},
    {0x80000002u, "HKEY_LOCAL_MACHINE", "HKLM"},  {0x80000003u, "HKEY_USERS", "HKU"},
    {0x80000005u, "HKEY_CURRENT_CONFIG", "HKCC"}, {0x80000006u, "HKEY_DYN_DATA", nullptr},
};

// Slots are the low three bits of a root's value, as computed in Plan, so these two constants must
// agree with kRoots.
constexpr int kUserHive = 1;     // slot of the user's hive (HKEY_CURRENT_USER)
constexpr int kMachineRoot = 2;  // HKEY_LOCAL_MACHINE, the one root with an overlay

// Access rights that change a key: set value, create subkey, create link, delete, write DAC,
// write owner.
constexpr std::uint32_t kWriteRights = 0x2 | 0x4 | 0x20 | 0x10000 | 0x40000 | 0x80000;

// Compares the full pointer-sized value. On a 64-bit system 0x80000002 matches when zero-extended,
// as RootFromName builds it, but not when sign-extended.
const RootRow* FindRoot(HKEY root) {
  const auto value = reinterpret_cast<std::uintptr_t>(root);
  for (const auto& row : kRoots)
    if (value == row.value) return &row;
  return nullptr;
}

// The sizes must be compared first, because std::equal takes its length from a and would read past
// a shorter b.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// The order SQLite's NOCASE collation gives: bytes as unsigned characters, ASCII lowered.
bool LessNoCase(const std::string& a, const std::string& b) {
  // Without the casts, bytes from 0x80 up would be negative where char is signed, and UTF-8 names
  // would sort before ASCII ones.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(LowerAscii(x)) < static_cast<unsigned char>(LowerAscii(y));
  });
}

}  // namespace

CRegistryStore& CRegistryStore::Process() {
  // Never destroyed: products may touch the registry from the destructors of static objects.
  static CRegistryStore* store = new CRegistryStore();
  return *store;
}

namespace {

// Closes the hives when the process ends or the library is unloaded, so that their journals
// are copied into the hive files rather than left to grow with every process that wrote.
struct CloseHivesAtExit {
  // The store itself outlives this object, so the call is valid this late. A registry call made by
  // a later destructor finds empty slots and opens its hive again.
  ~CloseHivesAtExit() { CRegistryStore::Process().CloseHives(); }
} g_closeHivesAtExit;

}  // namespace

const std::string& CRegistryStore::LastError() { return t_lastError; }

CRegistryStore::Result CRegistryStore::Fail(const std::string& why) {
  t_lastError = why;
  return Result::Failed;
}

// Must run on the thread that made the hive call, since the hive keeps its reason per thread as
// well. Ok and NotFound pass through and leave the stored reason alone.
CRegistryStore::Result CRegistryStore::FromHive(Result result) {
  if (result == Result::Failed) t_lastError = CRegistryHive::LastError();
  return result;
}

const char* CRegistryStore::RootName(HKEY root) {
  const RootRow* row = FindRoot(root);
  return row != nullptr ? row->name : nullptr;
}

HKEY CRegistryStore::RootFromName(std::string_view name) {
  for (const auto& row : kRoots)
    if (EqualsNoCase(name, row.name) || (row.shortName != nullptr && EqualsNoCase(name, row.shortName)))
      return reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(row.value));
  return nullptr;
}

// Drops empty components and joins the rest with single backslashes, keeping their case: "\A\\B\"
// becomes "A\B", and "" or "\" becomes "", the tree's root. On failure *canonical may hold the
// names accepted so far and must not be used.
bool CRegistryStore::CanonicalPath(std::string_view native, std::string* canonical, std::string* error) {
  canonical->clear();
  std::size_t depth = 0;
  std::size_t start = 0;
  // The comparison includes equality so that an empty path or a trailing backslash yields one last
  // empty name, which is skipped. After the final name start is size + 1, which ends the loop.
  while (start <= native.size()) {
    std::size_t end = native.find('\\', start);
    if (end == std::string_view::npos) end = native.size();
    const std::string_view name = native.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    if (name.size() > kMaxKeyNameBytes) {
      *error = "a key name is longer than 255 bytes";
      return false;
    }
    // The cast keeps bytes of 0x80 and above, as in UTF-8 names, from counting as negative and
    // being refused as control characters.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
      *error = "a key name holds a control character (line break, tab, ...)";
      return false;
    }
    if (++depth > kMaxDepth) {
      *error = "the key path is deeper than 512 levels";
      return false;
    }
    if (!canonical->empty()) canonical->push_back('\\');
    canonical->append(name);
  }
  return true;
}

// On the short way the view points into the caller's text, which must therefore outlive this
// object. Otherwise it points into m_own.
bool CRegistryStore::CanonicalKey::Assign(std::string_view native, std::string* error) {
  // Canonical already: names joined by single backslashes, none holding a control character.
  // A path that short has no name too long and not too many names; any other goes the long
  // way, which also says what is wrong.
  static_assert(kMaxKeyNameBytes < 2 * kMaxDepth);
  // Names joined by single backslashes need 2n - 1 bytes for n names, so 255 bytes hold at most
  // 128 names, well under the limit of 512 levels.
  bool canonical = native.empty() || (native.size() <= kMaxKeyNameBytes && native.front() != '\\' &&
                                      native.back() != '\\' && native.find("\\\\") == std::string_view::npos);
  if (canonical) {
    bool control = false;
    for (const char c : native) control |= static_cast<unsigned char>(c) < 0x20;
    canonical = !control;
  }
  if (canonical) {
    m_view = native;
    return true;
  }
  if (!CanonicalPath(native, &m_own, error)) return false;
  m_view = m_own;
  return true;
}

CRegistryStore::Locations CRegistryStore::ReadLocations() {
  Locations locations;
  if (const char* all = std::getenv("CORVELLA_REGISTRY_DIR"); all != nullptr && *all != '\0') {
    // Both folders may be the same: the hive files are named after their roots, and the overlay is
    // told apart inside the user's file by its tree number.
    locations.userFolder = locations.machineFolder = all;
    return locations;
  }
  const std::string config = UserConfigFolder();
  // An empty config folder leaves userFolder empty, which Plan reports when it needs the user's
  // hive.
  if (!config.empty()) locations.userFolder = config + "/corvella";
  locations.machineFolder = "/var/lib/corvella";
  return locations;
}

// Null makes the next Plan read the environment again. The open hives are dropped because they
// belong to the old folders; a call still running holds its own shared pointer in its Route and
// finishes on the old hive.
void CRegistryStore::SetLocations(const Locations* locations) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_haveLocations = locations != nullptr;
  if (locations != nullptr) m_locations = *locations;
  for (auto& hive : m_hives) hive.reset();
}

void CRegistryStore::SetReadOnly(bool readOnly) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_readOnly = readOnly;
  // Whether a hive is writable is settled when it is opened, so the cached ones must go for the
  // new mode to take effect.
  for (auto& hive : m_hives) hive.reset();
}

void CRegistryStore::CloseHives() {
  // Declared outside the locked block so that its destructor, which may drop the last reference to
  // a hive, runs after the lock is released.
  std::shared_ptr<CRegistryHive> closing[std::size(decltype(m_hives){})];
  {
    std::lock_guard<std::mutex> lock(m_lock);
    for (std::size_t i = 0; i < std::size(m_hives); ++i) closing[i] = std::move(m_hives[i]);
  }
  // The hives close here, outside the store's lock: closing may wait for other processes.
}

// Needs m_lock held by the caller. For the folder "/var/lib/corvella" and the base "HKEY_USERS"
// the file is "/var/lib/corvella/HKEY_USERS.db". The options count only when the slot is empty; a
// failed open leaves it empty, so the next call tries again.
CRegistryStore::Target CRegistryStore::OpenTarget(int index, const std::string& folder, std::string_view base,
                                                  std::int64_t tree, const CRegistryHive::OpenOptions& options) {
  Target target{m_hives[index], tree};
  if (target.hive) return target;
  std::string file = folder;
  file.append("/").append(base).append(".db");
  std::string error;
  m_hives[index] = CRegistryHive::Open(file, options, &error);
  target.hive = m_hives[index];
  if (!target.hive) {
    t_lastError = error;
    // Only a store that reads alone leaves a missing hive missing; any other creates it.
    target.absent = m_readOnly && ::access(file.c_str(), F_OK) != 0;
  }
  return target;
}

// Returns false just for a key that is not a predefined root. A hive that could not be opened
// still gives true with a null hive in its target, so callers must test the target before using
// it.
bool CRegistryStore::Plan(HKEY root, Route* route) {
  const RootRow* row = FindRoot(root);
  if (row == nullptr) {
    Fail("the key is not a predefined root");
    return false;
  }
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_haveLocations) {
    m_locations = ReadLocations();
    m_haveLocations = true;
  }
  // For example, 0x80000002 & 0x7 is 2, the slot of HKEY_LOCAL_MACHINE.
  const int index = static_cast<int>(row->value & 0x7);
  // The tree number is the whole root value. That lets the user's file hold HKEY_CURRENT_USER
  // under 0x80000001 and the overlay under 0x80000002 without mixing their keys.
  const std::int64_t tree = row->value;

  CRegistryHive::OpenOptions user;
  user.writable = !m_readOnly;
  Target userTarget;
  // Leaves userTarget without a hive when the folder is unknown, with the reason already stored
  // for the caller that finds it empty.
  auto openUser = [&] {
    if (m_locations.userFolder.empty()) {
      Fail("there is no folder for the user's hive (HOME is not set)");
      return;
    }
    userTarget = OpenTarget(kUserHive, m_locations.userFolder, "HKEY_CURRENT_USER", tree, user);
  };
  if (index == kUserHive) {
    openUser();
    route->reads[0] = userTarget;
    route->readCount = 1;
    route->write = std::move(userTarget);
    return true;
  }

  CRegistryHive::OpenOptions machine;
  machine.writable = !m_locations.machineReadOnly && !m_readOnly;
  machine.folderMode = 0755;
  machine.fileMode = 0644;
  machine.keepJournalFiles = true;
  Target machineTarget = OpenTarget(index, m_locations.machineFolder, row->name, tree, machine);
  // Covers a machine hive that is missing as well as one opened for reading, including the case
  // where the whole store is read-only. The other machine roots have no overlay and keep their own
  // hive as write target.
  if (index == kMachineRoot && !(machineTarget.hive && machineTarget.hive->IsWritable())) {
    openUser();
    // The order matters twice: ReadFirst lets the overlay hide the machine hive, and the delete
    // methods take the last entry as the machine hive.
    route->reads = {userTarget, std::move(machineTarget)};
    route->readCount = 2;
    route->write = std::move(userTarget);
    route->virtualized = true;
    return true;
  }
  route->reads[0] = machineTarget;
  route->readCount = 1;
  route->write = std::move(machineTarget);
  return true;
}

// When this returns false, *result is what the caller must return. The path must outlive
// *canonical, which may merely view it.
bool CRegistryStore::Begin(HKEY root, std::string_view path, bool creating, CanonicalKey* canonical, Route* route,
                           Result* result) {
  std::string why;
  if (!canonical->Assign(path, &why)) {
    // No key can have such a path: it is missing for reads and deletes, refused for writes.
    *result = creating ? Fail(why) : Result::NotFound;
    return false;
  }
  if (!Plan(root, route)) {
    *result = Result::Failed;
    return false;
  }
  return true;
}

template <typename Read>
CRegistryStore::Result CRegistryStore::ReadFirst(const Route& route, Read&& read) {
  // A hive that answers "not there" outweighs one that failed: if the overlay cannot be opened and
  // the machine hive lacks the key, the result is NotFound. Failed is left for the case where no
  // hive could tell.
  bool missing = false;
  for (const Target& target : route.Reads()) {
    if (!target.hive) {
      missing = missing || target.absent;
      continue;
    }
    const Result result = read(target);
    if (result == Result::Ok) return result;
    if (result == Result::NotFound) missing = true;
    else FromHive(result);
  }
  return missing ? Result::NotFound : Result::Failed;
}

CRegistryStore::Result CRegistryStore::KeyExists(HKEY root, std::string_view path) {
  CanonicalKey canonical;
  Route route;
  Result result;
  if (!Begin(root, path, false, &canonical, &route, &result)) return result;
  return ReadFirst(route, [&](const Target& target) { return target.hive->KeyExists(target.tree, canonical); });
}

CRegistryStore::Result CRegistryStore::ReadValue(HKEY root, std::string_view path, std::string_view name,
                                                 Value* value, bool withData) {
  CanonicalKey canonical;
  Route route;
  Result result;
  if (!Begin(root, path, false, &canonical, &route, &result)) return result;
  // An overlay key without this value answers NotFound, so the search goes on to the machine hive.
  // Creating a key in the overlay thus does not hide the machine values under it.
  return ReadFirst(route, [&](const Target& target) {
    return target.hive->ReadValue(target.tree, canonical, name, value, withData);
  });
}

CRegistryStore::Result CRegistryStore::MergeLists(HKEY root, std::string_view path, bool keys,
                                                  std::vector<std::string>* names) {
  names->clear();
  CanonicalKey canonical;
  Route route;
  Result result;
  if (!Begin(root, path, false, &canonical, &route, &result)) return result;
  if (route.readCount == 1) {
    const Target& target = route.reads[0];
    // A hive that does not exist yet in a read-only store still has its root, which is listed as
    // empty; a deeper key is missing.
    if (!target.hive) return target.absent ? (canonical.IsEmpty() ? Result::Ok : Result::NotFound) : Result::Failed;
    return FromHive(keys ? target.hive->EnumKeys(target.tree, canonical, names)
                         : target.hive->EnumValues(target.tree, canonical, names));
  }
  bool found = false;
  std::unordered_set<std::string> seen;
  std::vector<std::string> part;
  // Collects from every hive; the result only says whether the key was found anywhere.
  result = ReadFirst(route, [&](const Target& target) {
    const Result listed = keys ? target.hive->EnumKeys(target.tree, canonical, &part)
                               : target.hive->EnumValues(target.tree, canonical, &part);
    if (listed != Result::Ok) return listed;
    found = true;
    // The overlay comes first: a name it has hides the machine hive's name.
    for (std::string& name : part)
      if (seen.insert(LoweredAscii(name)).second) names->push_back(std::move(name));
    // NotFound is returned on purpose after a successful listing: Ok would make ReadFirst stop
    // before the machine hive. The found flag carries the real outcome.
    return Result::NotFound;
  });
  if (!found) return result;
  // Two sorted lists placed end to end are not sorted. With "Zed" in the overlay and "alpha" and
  // "ZED" in the machine hive, names holds "Zed", "alpha" and becomes "alpha", "Zed". Values are
  // not sorted: the overlay's come first, then the machine's remaining ones.
  if (keys) std::stable_sort(names->begin(), names->end(), LessNoCase);
  return Result::Ok;
}

CRegistryStore::Result CRegistryStore::EnumKeys(HKEY root, std::string_view path, std::vector<std::string>* names) {
  return MergeLists(root, path, true, names);
}

CRegistryStore::Result CRegistryStore::EnumValues(HKEY root, std::string_view path,
                                                  std::vector<std::string>* names) {
  return MergeLists(root, path, false, names);
}

// Asking has a side effect: Plan opens the hive and, unless it is opened for reading, may create
// its folder and file. A writable overlay is enough for HKEY_LOCAL_MACHINE.
bool CRegistryStore::CanWrite(HKEY root) {
  Route route;
  return Plan(root, &route) && route.write.hive && route.write.hive->IsWritable();
}

CRegistryStore::Result CRegistryStore::CreateKey(HKEY root, std::string_view path) {
  CanonicalKey canonical;
  Route route;
  Result result;
  if (!Begin(root, path, true, &canonical, &route, &result)) return result;
  if (!route.write.hive) return Result::Failed;
  return FromHive(route.write.hive->CreateKey(route.write.tree, canonical));
}

CRegistryStore::Result CRegistryStore::SetValue(HKEY root, std::string_view path, std::string_view name,
                                                std::uint32_t type, const void* data, std::size_t size) {
  if (name.size() > kMaxValueNameBytes) return Fail("the value name is longer than 16,383 bytes");
  // A null pointer with size 0 is accepted and stands for an empty value. Both argument checks
  // come before Begin, so a refused call opens no hive.
  if (data == nullptr && size != 0) return Fail("the value has a length but no data");
  CanonicalKey canonical;
  Route route;
  Result result;
  if (!Begin(root, path, true, &canonical, &route, &result)) return result;
  if (!route.write.hive) return Result::Failed;
  return FromHive(route.write.hive->SetValue(route.write.tree, canonical, name, type, data, size));
}

CRegistryStore::Result CRegistryStore::DeleteValue(HKEY root, std::string_view path, std::string_view name) {
  CanonicalKey canonical;
  Route route;
  Result result;
  if (!Begin(root, path, false, &canonical, &route, &result)) return result;
  result = route.write.hive ? FromHive(route.write.hive->DeleteValue(route.write.tree, canonical, name))
                            : Result::Failed;
  // The overlay's copy is already deleted by now. If the machine hive has the value too, it would
  // show through again on the next read, so the call reports Failed although the overlay may have
  // changed.
  if (route.virtualized) {
    const Target& machine = route.Reads().back();
    Value ignored;
    if (machine.hive && machine.hive->ReadValue(machine.tree, canonical, name, &ignored, false) == Result::Ok)
      return Fail("the value is kept in the machine hive, which cannot be written");
  }
  return result;
}

CRegistryStore::Result CRegistryStore::DeleteKey(HKEY root, std::string_view path) {
  CanonicalKey canonical;
  Route route;
  Result result;
  if (!Begin(root, path, false, &canonical, &route, &result)) return result;
  result = route.write.hive ? FromHive(route.write.hive->DeleteKey(route.write.tree, canonical)) : Result::Failed;
  // The root is left out because KeyExists is Ok for it in any tree, which would replace the
  // hive's own reason for refusing to delete a root.
  if (route.virtualized && !canonical.IsEmpty()) {
    const Target& machine = route.Reads().back();
    if (machine.hive && machine.hive->KeyExists(machine.tree, canonical) == Result::Ok)
      return Fail("the key is kept in the machine hive, which cannot be written");
  }
  return result;
}

HKEY CRegistryStore::OpenHandle(HKEY root, std::string_view path, std::uint32_t access) {
  std::string canonical;
  std::string why;
  if (!CanonicalPath(path, &canonical, &why)) {
    Fail(why);
    return nullptr;
  }
  // An access of 0x20019 shares no bit with kWriteRights and skips this test, while 0x20006 holds
  // 0x2 and 0x4 and needs a writable target.
  if ((access & kWriteRights) != 0 && !CanWrite(root)) return nullptr;
  // Must run before m_lock is taken below: KeyExists locks it inside Plan, and a std::mutex cannot
  // be locked twice by one thread.
  const Result exists = KeyExists(root, canonical);
  if (exists != Result::Ok) {
    if (exists == Result::NotFound) Fail("the key does not exist");
    return nullptr;
  }
  // The unique_ptr frees the key if the insertion throws. After release the handle is owned
  // through m_handles until CloseHandle deletes it.
  std::unique_ptr<HKEY__> key(new HKEY__{root, canonical, access});
  std::lock_guard<std::mutex> lock(m_lock);
  m_handles.insert(key.get());
  return key.release();
}

bool CRegistryStore::CloseHandle(HKEY key) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Looks the pointer up by value and does not follow it, so null, a predefined root or a handle
  // already closed and no longer in the set gives false instead of a bad delete.
  if (m_handles.erase(key) == 0) return false;
  delete key;
  return true;
}

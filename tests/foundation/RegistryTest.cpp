/*
 * Checks the registry functions against hives in a private folder: path spellings, value types,
 * enumeration order, deletion, handles, roots, unusable hives, threads and the user's overlay over
 * a read-only machine hive. Tests that touch a hive hold a PrivateRegistry, and its Use call
 * chooses the user folder, the machine folder and whether the machine hive is read-only, so it has
 * to come before the calls that depend on it. The calls that report a status return 0 for success
 * and 1 for failure, while the two exists calls return 1 for present and 0 for absent. Small
 * helpers turn the library's strings and lists into standard ones, so one comparison covers both
 * content and order.
 */
#include "corvella/Registry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/RegistryInternal.h"
#include "foundation/RegistryTree.h"
#include "support/PrivateRegistry.h"

namespace {

// The empty case is answered before the conversion, so the tests do not depend on what an empty
// CStr converts to.
std::string Text(const CStr& text) { return text.IsEmpty() ? std::string() : std::string(text); }

// Keeps the order of the list, which lets callers check the enumeration order with a plain vector
// comparison.
std::vector<std::string> Names(const CStrList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) names.push_back(Text(list.GetAt(i)));
  return names;
}

// A failed enumeration is recorded here with the path and still returns an empty vector. A caller
// that expects no subkeys therefore cannot pass by accident when the call itself failed.
std::vector<std::string> SubKeys(HKEY root, const char* path) {
  CStrList list;
  EXPECT_EQ(RegistryEnumKeys(root, path, &list), 0u) << path;
  return Names(list);
}

// Works like SubKeys: the status is checked here, so the callers compare only the names and their
// order.
std::vector<std::string> ValueNames(HKEY root, const char* path) {
  CStrList list;
  EXPECT_EQ(RegistryEnumValues(root, path, &list), 0u) << path;
  return Names(list);
}

// The value's text, or "<missing>" when it cannot be read as text.
std::string ReadString(HKEY root, const char* path, const char* name) {
  CStr value;
  // An empty string and a failed read stay distinct: the first gives "", the second "<missing>".
  // Tests can therefore expect either one exactly.
  return RegistryGetString(root, path, name, &value) == 0 ? Text(value) : "<missing>";
}

// Both kinds of slash count as separators, a run of them collapses to one backslash, and a
// trailing one is dropped. The letter case stays as given: "SOFTWARE/Corvella//Shared/" becomes
// "SOFTWARE\Corvella\Shared".
TEST(Registry, NormalizePathGivesTheNativeForm) {
  const struct {
    const char* path;
    const char* native;
  } cases[] = {
      {"Software/Corvella/Shared/", "Software\\Corvella\\Shared"},
      {"SOFTWARE/Corvella//Shared/", "SOFTWARE\\Corvella\\Shared"},
      {"Software\\Corvella\\Shared", "Software\\Corvella\\Shared"},
      {"a\\\\\\\\b//c", "a\\b\\c"},
      {"Run", "Run"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Text(RegistryNormalizePath(c.path)), c.native);
  }
  // A null path gives the same result as an empty one.
  EXPECT_EQ(Text(RegistryNormalizePath(nullptr)), "");
}

TEST(Registry, SpellingsOfAPathAndLetterCaseNameOneKeyAndValue) {
  PrivateRegistry registry;
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, "Software/Corvella/Shared/", "Mode", "first"), 0u);
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, "SOFTWARE/Microsoft/Windows/CurrentVersion/Run", "Coffer", "x"), 0u);
  const struct {
    const char* path;
    const char* name;
  } spellings[] = {
      {"Software\\Corvella\\Shared", "Mode"}, {"software/CORVELLA/shared", "MODE"},
      {"Software//Corvella/Shared", "mode"}, {"/Software/Corvella/Shared\\", "Mode"},
  };
  // The spellings differ in letter case, slash direction, doubled slashes and extra slashes at
  // either end, and each has to reach the one value written above.
  for (const auto& s : spellings) {
    SCOPED_TRACE(s.path);
    EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, s.path), 1);
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, s.path, s.name), "first");
  }
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "coffer"), "x");

  // Writing through another spelling replaces the value; the first spelling of each name stays.
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, "SOFTWARE\\corvella\\SHARED", "MODE", "second"), 0u);
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "Software/Corvella/Shared", "Mode"), "second");
  // One name in the list proves that "MODE" replaced "Mode" instead of being stored next to it.
  EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, "Software/Corvella/Shared"), std::vector<std::string>{"Mode"});
  EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "SOFTWARE"), (std::vector<std::string>{"Corvella", "Microsoft"}));
  // The second write at the top spelled the key "SOFTWARE", but "Software" existed by then, so the
  // root lists a single key under its first spelling.
  EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, ""), std::vector<std::string>{"Software"});
}

TEST(Registry, ValuesKeepTheirTypeAndData) {
  PrivateRegistry registry;
  const char* key = "Software/Corvella/Types";
  const std::string longText(100000, 'x');
  std::vector<unsigned char> megabyte(1 << 20);
  // The first term alone repeats every 256 bytes. The shifted term adds one for each 512 bytes, so
  // byte 0 is 0 and byte 512 is 1, and a block that is repeated or swapped with its neighbour
  // shows up in the comparison.
  for (std::size_t i = 0; i < megabyte.size(); ++i) megabyte[i] = static_cast<unsigned char>(i * 7 + (i >> 9));
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, key, "Long", longText.c_str()), 0u);
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, key, "Empty", ""), 0u);
  // A null text is accepted and stored as an empty string, as the read further down confirms.
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, key, "Null", nullptr), 0u);
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, key, "Count", 0xDEADBEEF), 0u);
  ASSERT_EQ(RegistrySetBinary(HKEY_CURRENT_USER, key, "Blob", megabyte.data(), megabyte.size()), 0u);
  // Null data is allowed only together with length 0. The next call passes null with length 4 and
  // must be refused, because there are no bytes to copy.
  ASSERT_EQ(RegistrySetBinary(HKEY_CURRENT_USER, key, "NoBytes", nullptr, 0), 0u);
  EXPECT_EQ(RegistrySetBinary(HKEY_CURRENT_USER, key, "Bad", nullptr, 4), 1u);

  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, key, "Long"), longText);
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, key, "Empty"), "");
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, key, "Null"), "");
  std::uint32_t number = 0;
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, key, "Count", &number), 0u);
  EXPECT_EQ(number, 0xDEADBEEFu);

  unsigned char* data = nullptr;
  std::uint32_t length = 0;
  // On success the buffer belongs to the caller and is released with std::free, so each successful
  // read here needs its own free before the pointer is used again.
  ASSERT_EQ(RegistryGetBinary(HKEY_CURRENT_USER, key, "Blob", &data, &length), 0u);
  ASSERT_EQ(length, megabyte.size());
  EXPECT_EQ(std::memcmp(data, megabyte.data(), length), 0);
  std::free(data);
  // A string's bytes carry the terminator; an empty value still hands out a buffer to free.
  ASSERT_EQ(RegistryGetBinary(HKEY_CURRENT_USER, key, "Empty", &data, &length), 0u);
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(data[0], 0);
  std::free(data);
  ASSERT_EQ(RegistryGetBinary(HKEY_CURRENT_USER, key, "NoBytes", &data, &length), 0u);
  EXPECT_NE(data, nullptr);
  EXPECT_EQ(length, 0u);
  std::free(data);

  const struct {
    const char* name;
    std::uint32_t type;
  } types[] = {{"Long", REG_SZ}, {"Count", REG_DWORD}, {"Blob", REG_BINARY}, {"NoBytes", REG_BINARY}, {"Missing", 0}};
  // Type 0 means that there is no such value, so one table row gives the expected answer for both
  // the type call and the exists call.
  for (const auto& t : types) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(RegistryGetValueType(HKEY_CURRENT_USER, key, t.name), t.type);
    EXPECT_EQ(RegistryValueExists(HKEY_CURRENT_USER, key, t.name), t.type != 0 ? 1 : 0);
  }
  // A value name that exists under another key must not be found through a key that does not
  // exist.
  EXPECT_EQ(RegistryValueExists(HKEY_CURRENT_USER, "Software/Corvella/Missing", "Long"), 0);
}

TEST(Registry, FailedReadsLeaveTheOutValuesAlone) {
  PrivateRegistry registry;
  const char* key = "Software/Corvella/Reads";
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, key, "Number", 5), 0u);
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, key, "Text", "five"), 0u);
  // This value has the DWORD type but only two bytes. Reading it as a number has to fail on the
  // size, since a check of the type alone would accept it.
  ASSERT_EQ(RegistrySetValue(HKEY_CURRENT_USER, key, "Short", REG_DWORD, "ab", 2), 0u);
  const struct {
    const char* path;
    const char* name;
  } cases[] = {{key, "Number"}, {key, "Missing"}, {"Software/Corvella/Nowhere", "Text"}};
  // The three rows fail for different reasons: a number read as text, a missing value, and a
  // missing key.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CStr text("unchanged");
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, c.path, c.name, &text), 1u);
    EXPECT_EQ(Text(text), "unchanged");
  }
  for (const char* name : {"Text", "Short", "Missing"}) {
    SCOPED_TRACE(name);
    std::uint32_t number = 77;
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, key, name, &number), 1u);
    EXPECT_EQ(number, 77u);
  }
  // The address of the registry object serves only as a recognisable non-null marker. It is
  // compared afterwards and must never be freed or read through.
  unsigned char* data = reinterpret_cast<unsigned char*>(&registry);
  std::uint32_t length = 99;
  EXPECT_EQ(RegistryGetBinary(HKEY_CURRENT_USER, key, "Missing", &data, &length), 1u);
  EXPECT_EQ(data, reinterpret_cast<unsigned char*>(&registry));
  EXPECT_EQ(length, 99u);
  // These values exist, so the failures come from the null out pointer alone.
  EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, key, "Text", nullptr), 1u);
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, key, "Number", nullptr), 1u);
  EXPECT_EQ(RegistryGetBinary(HKEY_CURRENT_USER, key, "Number", nullptr, &length), 1u);
}

TEST(Registry, NamesWithQuotesBackslashesAndSqlTextAreStoredAsGiven) {
  PrivateRegistry registry;
  const char* names[] = {"it's",       "\"quoted\"",  "back\\slash", "line\nbreak\r\n",
                         "'; DROP TABLE vals; --", "%_*?",  "",            "\xC3\xA9t\xC3\xA9"};
  const char* keys[] = {"Software/O'Brien", "Software/Robert'); DROP TABLE keys;--", "Software/a\"b[c]"};
  for (const char* key : keys) {
    // Each value holds its own name as its text, so a mix-up between two names shows in the read
    // as well as in the list.
    for (const char* name : names) ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, key, name, name), 0u) << key;
  }
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    // The list has to match in creation order. It includes the empty name, which is a valid value
    // name like the others.
    EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, key), std::vector<std::string>(std::begin(names), std::end(names)));
    for (const char* name : names) EXPECT_EQ(ReadString(HKEY_CURRENT_USER, key, name), name);
  }
  // Letter case is ignored in the order, which puts "a" before "O" and "O" before "R", although
  // capitals come first in plain ASCII.
  EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "Software"),
            (std::vector<std::string>{"a\"b[c]", "O'Brien", "Robert'); DROP TABLE keys;--"}));
  // A LIKE pattern in a name matches nothing but itself.
  EXPECT_EQ(RegistryValueExists(HKEY_CURRENT_USER, keys[0], "%"), 0);
}

TEST(Registry, KeyNamesThatCannotBeStoredAreRefused) {
  PrivateRegistry registry;
  // A key name of 255 characters is the longest one accepted; the path below with 256 must fail.
  const std::string longest(255, 'k');
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, ("Software/" + longest).c_str(), "v", 1), 0u);
  const std::string tooLong = "Software/" + std::string(256, 'k');
  // The path has 513 levels with a one-letter name at each, so only the depth can be the reason
  // for the refusal.
  const std::string tooDeep = [] {
    std::string path;
    for (int i = 0; i < 513; ++i) path += "d/";
    return path;
  }();
  const char* refused[] = {"Software/line\nbreak", "Software/tab\there", "Software/cr\r", tooLong.c_str(),
                           tooDeep.c_str()};
  // For each refused path, creating the key and writing a value both fail, the key is not there
  // afterwards, and an error text is available.
  for (const char* path : refused) {
    SCOPED_TRACE(path);
    EXPECT_EQ(RegistryCreateKey(HKEY_CURRENT_USER, path, nullptr), 1u);
    EXPECT_EQ(RegistrySetString(HKEY_CURRENT_USER, path, "v", "x"), 1u);
    EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, path), 0);
    EXPECT_FALSE(Text(RegistryLastError()).empty());
  }
  // Value names have a limit of their own: 16384 characters are refused, and substr(1) drops one
  // to give 16383, which is accepted.
  const std::string longName(16384, 'n');
  EXPECT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, "Software", longName.c_str(), 1), 1u);
  EXPECT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, "Software", longName.substr(1).c_str(), 1), 0u);
  // Only the 255-character key is listed, so none of the refused paths left a shortened or partly
  // created key under "Software".
  EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "Software"), std::vector<std::string>{longest});
}

TEST(Registry, SubkeysListInNameOrderAndValuesInCreationOrder) {
  PrivateRegistry registry;
  // The names are created out of order on purpose. "10" sorts before "9" because names are
  // compared character by character and not as numbers.
  for (const char* name : {"beta", "Alpha", "gamma", "_under", "Zulu", "10", "9"})
    ASSERT_EQ(RegistryCreateKey(HKEY_CURRENT_USER, (std::string("Order/") + name).c_str(), nullptr), 0u);
  // ASCII case is ignored; digits come first, then '_', then the letters.
  EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "Order"),
            (std::vector<std::string>{"10", "9", "_under", "Alpha", "beta", "gamma", "Zulu"}));

  // The values start as z, a, m. Writing "A" replaces "a" in place, deleting "z" leaves a, m, and
  // the new "Z" goes to the end, which gives a, m, Z.
  for (const char* name : {"z", "a", "m"}) ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, "Order", name, 1), 0u);
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, "Order", "A", "replaced"), 0u);  // keeps its place
  ASSERT_EQ(RegistryDeleteValue(HKEY_CURRENT_USER, "Order", "z"), 0u);
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, "Order", "Z", 2), 0u);  // comes back at the end
  EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, "Order"), (std::vector<std::string>{"a", "m", "Z"}));

  // The list is replaced on success and left alone on failure.
  CStrList list;
  // An entry from before the call shows whether the list is replaced or appended to. A key without
  // subkeys is a success that leaves the list empty.
  list.Add("stale");
  EXPECT_EQ(RegistryEnumKeys(HKEY_CURRENT_USER, "Order/Alpha", &list), 0u);
  EXPECT_EQ(list.GetCount(), 0);
  list.Add("kept");
  EXPECT_EQ(RegistryEnumKeys(HKEY_CURRENT_USER, "Nowhere", &list), 1u);
  EXPECT_EQ(RegistryEnumValues(HKEY_CURRENT_USER, "Nowhere", &list), 1u);
  EXPECT_EQ(Names(list), std::vector<std::string>{"kept"});
  EXPECT_EQ(RegistryEnumKeys(HKEY_CURRENT_USER, "Order", nullptr), 1u);
}

// A missing key counts as success, but a missing value in an existing key is a failure. Removing
// the last value leaves its key in place.
TEST(Registry, DeleteValueTreatsAMissingKeyAsDone) {
  PrivateRegistry registry;
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, "Software/Del", "v", 1), 0u);
  EXPECT_EQ(RegistryDeleteValue(HKEY_CURRENT_USER, "Software/NoSuchKey", "v"), 0u);
  EXPECT_EQ(RegistryDeleteValue(HKEY_CURRENT_USER, "Software/Del", "other"), 1u);
  EXPECT_EQ(RegistryDeleteValue(HKEY_CURRENT_USER, "Software/Del", "V"), 0u);
  EXPECT_EQ(RegistryValueExists(HKEY_CURRENT_USER, "Software/Del", "v"), 0);
  EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, "Software/Del"), 1);
}

TEST(Registry, DeleteKeyRemovesEverythingBelowAndNothingElse) {
  PrivateRegistry registry;
  // "Treetop" begins with the same letters as "Tree", and "B2" with those of "B". A delete that
  // compared plain text prefixes instead of whole key names would take "Treetop" along with
  // "Tree". Each value holds its own path, so a survivor can be identified.
  for (const char* path : {"Software/Tree/A/B/C", "Software/Tree/A/B2", "Software/Tree/X", "Software/Treetop"})
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, path, "v", path), 0u);
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, "Software/Tree", "top", "t"), 0u);

  // The path is given in another letter case than the one stored, and must still remove the whole
  // branch.
  EXPECT_EQ(RegistryDeleteKey(HKEY_CURRENT_USER, "software/tree/a"), 0u);
  for (const char* gone : {"Software/Tree/A", "Software/Tree/A/B", "Software/Tree/A/B/C", "Software/Tree/A/B2"})
    EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, gone), 0) << gone;
  EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "Software/Tree"), std::vector<std::string>{"X"});
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "Software/Treetop", "v"), "Software/Treetop");

  EXPECT_EQ(RegistryDeleteKey(HKEY_CURRENT_USER, "Software/Tree/A"), 1u);  // already gone
  // The root itself is never deleted, however the empty path is spelled.
  for (const char* root : {"", "/", "//"}) EXPECT_EQ(RegistryDeleteKey(HKEY_CURRENT_USER, root), 1u) << root;
  EXPECT_EQ(RegistryDeleteKey(HKEY_CURRENT_USER, nullptr), 1u);
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "Software/Tree", "top"), "t");

  // A recreated key starts empty: nothing of the old subtree comes back.
  ASSERT_EQ(RegistryCreateKey(HKEY_CURRENT_USER, "Software/Tree/A", nullptr), 0u);
  // Both lists are read because subkeys and values could each outlive the deletion on their own.
  EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "Software/Tree/A"), std::vector<std::string>{});
  EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, "Software/Tree/A"), std::vector<std::string>{});
}

TEST(Registry, KeysTwoHundredLevelsDeepWork) {
  PrivateRegistry registry;
  std::string path = "Deep";
  // Adds L1 to L199 below "Deep", which makes 200 levels in all.
  for (int i = 1; i < 200; ++i) path += "/L" + std::to_string(i);
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, path.c_str(), "bottom", 200), 0u);
  std::uint32_t value = 0;
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, path.c_str(), "bottom", &value), 0u);
  EXPECT_EQ(value, 200u);
  EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "Deep/L1/L2"), std::vector<std::string>{"L3"});
  // Deleting the top key has to remove all 200 levels at once, so the root is empty again
  // afterwards.
  EXPECT_EQ(RegistryDeleteKey(HKEY_CURRENT_USER, "Deep"), 0u);
  EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, path.c_str()), 0);
  EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, ""), std::vector<std::string>{});
}

TEST(Registry, HandlesOpenExistingKeysAndCloseOnce) {
  PrivateRegistry registry;
  // The handle starts as something other than null so that the next check can see a failed open
  // clear it. This differs from the value reads, which leave their out values alone on failure.
  HKEY key = HKEY_CURRENT_USER;
  EXPECT_EQ(RegistryOpenKey(HKEY_CURRENT_USER, "Software/Handles", &key, KEY_READ), 1u);
  EXPECT_EQ(key, nullptr);
  ASSERT_EQ(RegistryCreateKey(HKEY_CURRENT_USER, "Software/Handles", &key), 0u);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(RegistryCloseKey(key), 0u);
  EXPECT_EQ(RegistryCloseKey(key), 1u);  // closed before

  // The key opens with each kind of access, and through a path in another spelling than the one it
  // was created with.
  for (std::uint32_t access : {KEY_READ, KEY_WRITE, KEY_ALL_ACCESS}) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegistryOpenKey(HKEY_CURRENT_USER, "software\\handles", &opened, access), 0u);
    EXPECT_EQ(RegistryCloseKey(opened), 0u);
  }
  EXPECT_EQ(RegistryOpenKey(HKEY_CURRENT_USER, "Software/Handles", nullptr, KEY_READ), 1u);
  // A predefined root may be closed although nobody opened it. Null and a pointer that no open
  // call returned are refused.
  EXPECT_EQ(RegistryCloseKey(HKEY_LOCAL_MACHINE), 0u);
  EXPECT_EQ(RegistryCloseKey(nullptr), 1u);
  int notAKey = 0;
  EXPECT_EQ(RegistryCloseKey(reinterpret_cast<HKEY>(&notAKey)), 1u);
}

TEST(Registry, OnlyPredefinedRootsAreAccepted) {
  PrivateRegistry registry;
  const struct {
    HKEY root;
    const char* name;
  } roots[] = {
      {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},     {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
      {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},   {HKEY_USERS, "HKEY_USERS"},
      {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"}, {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
  };
  for (const auto& r : roots) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Text(RegistryRootName(r.root)), r.name);
    // Each root is a tree of its own.
    ASSERT_EQ(RegistrySetString(r.root, "Software/Roots", "name", r.name), 0u);
  }
  // Reading starts only after all the roots are written. If two of them shared a tree, the later
  // write would have replaced the earlier name, and this loop would find the wrong one.
  for (const auto& r : roots) EXPECT_EQ(ReadString(r.root, "Software/Roots", "name"), r.name);

  HKEY opened = nullptr;
  ASSERT_EQ(RegistryOpenKey(HKEY_CURRENT_USER, "Software/Roots", &opened, KEY_READ), 0u);
  // The last entry is a handle that really is open, which shows that an opened key is not accepted
  // in place of a root. The status calls answer 1 for such a root, and the exists calls answer 0.
  const HKEY notRoots[] = {reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000004u)), nullptr, opened};
  for (HKEY root : notRoots) {
    EXPECT_EQ(Text(RegistryRootName(root)), "");
    EXPECT_EQ(RegistrySetDWORD(root, "Software/Roots", "n", 1), 1u);
    EXPECT_EQ(RegistryKeyExists(root, "Software/Roots"), 0);
    EXPECT_EQ(RegistryValueExists(root, "Software/Roots", "name"), 0);
    EXPECT_EQ(RegistryDeleteKey(root, "Software/Roots"), 1u);
    CStrList list;
    EXPECT_EQ(RegistryEnumValues(root, "Software/Roots", &list), 1u);
  }
  EXPECT_EQ(RegistryCloseKey(opened), 0u);
}

TEST(Registry, AHiveThatIsNotARegistryIsLeftUntouched) {
  PrivateRegistry registry;
  const std::string garbage = "this is no database\n" + std::string(5000, 'g');
  {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the first registry call opens the file.
    std::ofstream(registry.UserHive(), std::ios::binary) << garbage;
  }
  EXPECT_EQ(RegistrySetString(HKEY_CURRENT_USER, "Software", "v", "x"), 1u);
  EXPECT_NE(Text(RegistryLastError()).find("not a database"), std::string::npos) << Text(RegistryLastError());
  EXPECT_EQ(RegistryCreateKey(HKEY_CURRENT_USER, "Software", nullptr), 1u);
  // Even the root key counts as absent while its hive cannot be read.
  EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, ""), 0);
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "Software", "v"), "<missing>");
  EXPECT_EQ(RegistryDeleteKey(HKEY_CURRENT_USER, "Software"), 1u);
  EXPECT_EQ(RegistryDeleteValue(HKEY_CURRENT_USER, "Software", "v"), 1u);
  // Comparing all the bytes proves that neither the failed writes nor the failed deletes changed
  // the file.
  EXPECT_TRUE(ReadWholeFile(registry.UserHive()) == garbage);

  // An SQLite database of another program is not taken over either.
  const std::string foreign = registry.Folder() + "/HKEY_USERS.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE mine(x); INSERT INTO mine VALUES(42);", nullptr, nullptr, nullptr), SQLITE_OK);
  // The connection is closed before the file is copied into memory, so the comparison at the end
  // sees only what the registry call did.
  sqlite3_close(db);
  const std::string before = ReadWholeFile(foreign);
  EXPECT_EQ(RegistrySetDWORD(HKEY_USERS, "Software", "v", 1), 1u);
  EXPECT_NE(Text(RegistryLastError()).find("another kind"), std::string::npos) << Text(RegistryLastError());
  EXPECT_TRUE(ReadWholeFile(foreign) == before);
}

TEST(Registry, AnUnreachableUserFolderFailsEveryCallCleanly) {
  PrivateRegistry registry;
  // A regular file stands where a parent folder would have to be, so the user folder cannot be
  // created whatever rights the test runs with.
  const std::string blocker = registry.Folder() + "/regular-file";
  std::ofstream(blocker) << "x";
  registry.Use(blocker + "/user", registry.Folder(), false);
  EXPECT_EQ(RegistrySetString(HKEY_CURRENT_USER, "Software", "v", "x"), 1u);
  EXPECT_NE(Text(RegistryLastError()).find("cannot be created"), std::string::npos) << Text(RegistryLastError());
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "Software", "v"), "<missing>");
  EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, ""), 0);
  CStrList names;
  EXPECT_EQ(RegistryEnumKeys(HKEY_CURRENT_USER, "", &names), 1u);
  // The machine hive is still there for the other roots.
  EXPECT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, "Software", "v", 1), 0u);
}

TEST(Registry, NewUserHiveIsPrivateToItsOwner) {
  PrivateRegistry registry;
  // Neither of the two folder levels is created by the test, so the first write has to make them.
  const std::string folder = registry.Folder() + "/fresh/corvella";
  registry.Use(folder, registry.Folder(), false);
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, "Software", "v", 1), 0u);
  struct stat info {};
  ASSERT_EQ(stat(registry.UserHive().c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner
  // alone, and for the folder below also the right to enter it.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Gives each pair of thread and index a name of its own, such as "t2-17", so the threads never
// write the same value.
std::string ThreadValueName(int thread, int index) {
  std::string name = "t";
  return name.append(std::to_string(thread)).append("-").append(std::to_string(index));
}

TEST(Registry, ThreadsShareTheHivesSafely) {
  PrivateRegistry registry;
  constexpr int kThreads = 4;
  constexpr int kValues = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value, because the loop variable goes on changing while the
    // thread runs.
    threads.emplace_back([t] {
      for (int i = 0; i < kValues; ++i) {
        const std::string name = ThreadValueName(t, i);
        RegistrySetDWORD(HKEY_CURRENT_USER, "Software/Threads", name.c_str(), static_cast<std::uint32_t>(t * 1000 + i));
        std::uint32_t back = 0;
        RegistryGetDWORD(HKEY_CURRENT_USER, "Software/Threads", name.c_str(), &back);
        // The number just read back is what goes into the machine hive, so the final check of that
        // hive covers the write and the read in the user's hive too.
        RegistrySetDWORD(HKEY_LOCAL_MACHINE, "Software/Threads", name.c_str(), back);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Four threads with 150 values each have to leave 600 names. A lost write would make the list
  // shorter.
  EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, "Software/Threads").size(), std::size_t{kThreads * kValues});
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kValues; ++i) {
      const std::string name = ThreadValueName(t, i);
      std::uint32_t value = 0;
      ASSERT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, "Software/Threads", name.c_str(), &value), 0u) << name;
      EXPECT_EQ(value, static_cast<std::uint32_t>(t * 1000 + i));
    }
  }
}

// The machine hive as an ordinary user meets it: present, but only readable.
class MachineOverlay : public ::testing::Test {
 protected:
  // The machine hive is filled while it can still be written, and only then does Use make it
  // read-only. In the other order these values would land in the user's overlay and the tests
  // would have nothing to show through it.
  void SetUp() override {
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, "Software/Corvella/Update", "UpdateDate", 100), 0u);
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, "Software/Corvella/Update", "Shared", 7), 0u);
    ASSERT_EQ(RegistryCreateKey(HKEY_LOCAL_MACHINE, "Software/Corvella/Machine", nullptr), 0u);
    m_registry.Use(m_registry.Folder(), m_registry.Folder(), true);
  }

  // GoogleTest builds a new fixture object for each test, so no test sees the hives of another.
  PrivateRegistry m_registry;
};

TEST_F(MachineOverlay, WritesLandInTheUsersHiveAndReadsSeeThemFirst) {
  const char* key = "Software/Corvella/Update";
  EXPECT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, key, "UpdateDate", 200), 0u);
  EXPECT_EQ(RegistrySetBinary(HKEY_LOCAL_MACHINE, "Software/Corvella/Random", "Seed", "0123456789abcdefghij", 20), 0u);
  std::uint32_t value = 0;
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, key, "UpdateDate", &value), 0u);
  EXPECT_EQ(value, 200u);
  // The overlay holds this key but not this value, so the read falls through to the machine hive
  // for each value separately.
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, key, "Shared", &value), 0u);
  EXPECT_EQ(value, 7u);
  // The list merges both hives: "Machine" comes from the machine hive, "Random" from the overlay,
  // and "Update", which is in both, appears once.
  EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE, "Software/Corvella"), (std::vector<std::string>{"Machine", "Random", "Update"}));
  EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, key), (std::vector<std::string>{"UpdateDate", "Shared"}));
  HKEY opened = nullptr;
  // This key exists only in the machine hive, yet it opens for writing, because writes under this
  // root go to the overlay.
  EXPECT_EQ(RegistryOpenKey(HKEY_LOCAL_MACHINE, "Software/Corvella/Machine", &opened, KEY_WRITE), 0u);
  EXPECT_EQ(RegistryCloseKey(opened), 0u);
  // Other machine roots have no overlay: they cannot be written at all.
  EXPECT_EQ(RegistrySetDWORD(HKEY_CLASSES_ROOT, "Directory", "v", 1), 1u);
  EXPECT_EQ(RegistryOpenKey(HKEY_CLASSES_ROOT, "", &opened, KEY_WRITE), 1u);

  // The machine hive is untouched; the overlay stays with the user's hive.
  m_registry.Use(m_registry.Folder(), m_registry.Folder(), false);
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, key, "UpdateDate", &value), 0u);
  EXPECT_EQ(value, 100u);
  EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, "Software/Corvella/Random"), 0);
  m_registry.Use(m_registry.Folder(), m_registry.Folder(), true);
  // With the read-only setting back, the earlier overlay values count again, so switching it off
  // had only hidden them.
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, key, "UpdateDate", &value), 0u);
  EXPECT_EQ(value, 200u);
  EXPECT_EQ(RegistryValueExists(HKEY_LOCAL_MACHINE, "Software/Corvella/Random", "Seed"), 1);
}

TEST_F(MachineOverlay, WhatOnlyTheMachineHiveHoldsCannotBeDeleted) {
  const char* key = "Software/Corvella/Update";
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, key, "UpdateDate", 200), 0u);
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, key, "Mine", 1), 0u);
  ASSERT_EQ(RegistryCreateKey(HKEY_LOCAL_MACHINE, "Software/Corvella/Mine/Sub", nullptr), 0u);

  // "Mine" is only in the overlay and can go. "Shared" is only in the machine hive, so deleting it
  // reports failure.
  EXPECT_EQ(RegistryDeleteValue(HKEY_LOCAL_MACHINE, key, "Mine"), 0u);
  EXPECT_EQ(RegistryDeleteValue(HKEY_LOCAL_MACHINE, key, "Shared"), 1u);
  // The overlay's copy goes, the machine's value shows through again, and the delete says so.
  EXPECT_EQ(RegistryDeleteValue(HKEY_LOCAL_MACHINE, key, "UpdateDate"), 1u);
  std::uint32_t value = 0;
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, key, "UpdateDate", &value), 0u);
  EXPECT_EQ(value, 100u);
  // The same rule holds for keys: one that lives only in the overlay goes with its subkeys, one
  // from the machine hive stays and the call returns 1.
  EXPECT_EQ(RegistryDeleteKey(HKEY_LOCAL_MACHINE, "Software/Corvella/Mine"), 0u);
  EXPECT_EQ(RegistryDeleteKey(HKEY_LOCAL_MACHINE, "Software/Corvella/Machine"), 1u);
  EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, "Software/Corvella/Machine"), 1);

  m_registry.Use(m_registry.Folder(), m_registry.Folder(), false);
  // Seen without the overlay, the machine hive holds exactly what SetUp wrote, so neither the
  // writes nor the deletes reached it.
  EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, key), (std::vector<std::string>{"UpdateDate", "Shared"}));
  EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE, "Software/Corvella"), (std::vector<std::string>{"Machine", "Update"}));
}

TEST(RegistryMachineHive, UnreachableMachineFolderSendsWritesToTheOverlay) {
  PrivateRegistry registry;
  const std::string blocker = registry.Folder() + "/regular-file";
  std::ofstream(blocker) << "x";
  // Not even root can make a folder below a regular file.
  registry.Use(registry.Folder(), blocker + "/machine", false);
  EXPECT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, "Software/Corvella/Update", "UpdateDate", 5), 0u);
  std::uint32_t value = 0;
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, "Software/Corvella/Update", "UpdateDate", &value), 0u);
  EXPECT_EQ(value, 5u);
  // The key lives only in the overlay here, so the delete succeeds and nothing shows through
  // afterwards.
  EXPECT_EQ(RegistryDeleteKey(HKEY_LOCAL_MACHINE, "Software/Corvella"), 0u);
  EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, "Software/Corvella"), 0);
  // This root has no overlay to fall back on, so its write fails when the machine folder cannot be
  // reached.
  EXPECT_EQ(RegistrySetDWORD(HKEY_USERS, "Software", "v", 1), 1u);

  // A machine hive that is no database counts as not writable, and stays as it is.
  registry.Use(registry.Folder(), registry.Folder(), false);
  std::ofstream(registry.MachineHive(), std::ios::binary) << "garbage";
  // Writes 6 where the overlay held 5 before its key was deleted, so the read below cannot be
  // satisfied by an old value.
  EXPECT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, "Software/Corvella/Update", "UpdateDate", 6), 0u);
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, "Software/Corvella/Update", "UpdateDate", &value), 0u);
  EXPECT_EQ(value, 6u);
  EXPECT_TRUE(ReadWholeFile(registry.MachineHive()) == "garbage");
}

}  // namespace

/*
 * Exercises the settings store of a product: plain values, variants, the answers of "don't show
 * again" dialogs, autostart, start-hidden and the language. Each test first creates a
 * PrivateRegistry and then a CConfig on a base path. Values written through CConfig are often read
 * back with the Registry functions, and the other way round, so that the stored place and type are
 * checked as well as the round trip. The autostart test also looks at the desktop entry on disk.
 */
#include "corvella/CConfig.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "corvella/FileUtils.h"
#include "corvella/Language.h"
#include "foundation/RegistryTree.h"
#include "support/PrivateRegistry.h"
#include "support/ScopedEnvironment.h"

namespace {

// The trailing separator is optional: the long base path and the KeyKeeper path in the tests below
// have none.
const char* kBase = "Software/Corvella/Coffer/6/";
const char* kRun = "SOFTWARE/Microsoft/Windows/CurrentVersion/Run";

std::string Text(const CStr& text) { return text.IsEmpty() ? std::string() : std::string(text); }

// A failed enumeration also gives an empty vector, so a caller that must tell an empty key from a
// missing one has to ask RegistryKeyExists too.
std::vector<std::string> ValueNames(HKEY root, const char* path) {
  CStrList list;
  std::vector<std::string> names;
  if (RegistryEnumValues(root, path, &list) == 0)
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(Text(list.GetAt(i)));
  return names;
}

TEST(CConfig, SectionsLieBelowTheBasePath) {
  PrivateRegistry registry;
  const CConfig config(kBase);
  config.SetDWORD(HKEY_LOCAL_MACHINE, "Update", "UpdateDate", 86400);
  config.SetDWORD(HKEY_CURRENT_USER, "", "Top", 7);
  config.SetDWORD(HKEY_CURRENT_USER, "Deep/Er", "Level", 2);
  std::uint32_t value = 0;
  // Written as base path plus "Update", read back with backslashes: both separators lead to the
  // same key.
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, "Software\\Corvella\\Coffer\\6\\Update", "UpdateDate", &value), 0u);
  EXPECT_EQ(value, 86400u);
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, "Software/Corvella/Coffer/6", "Top", &value), 0u);
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, "Software/Corvella/Coffer/6/Deep/Er", "Level", &value), 0u);
  EXPECT_EQ(value, 2u);

  const CConfig copy = config;  // a copy reaches the same settings
  EXPECT_EQ(copy.GetDWORD(HKEY_LOCAL_MACHINE, "Update", "UpdateDate"), 86400u);
  // A null section means the base path itself, just like the empty section used for writing "Top".
  EXPECT_EQ(copy.ValueExists(HKEY_CURRENT_USER, nullptr, "Top"), 1);
  EXPECT_EQ(copy.ValueExists(HKEY_CURRENT_USER, "Update", "UpdateDate"), 0);  // other root
  EXPECT_EQ(Text(copy.GetBasePath()), kBase);

  // A base path longer than keys usually are, and without a trailing separator.
  const std::string longBase = std::string("Software/").append(200, 'b');
  // The base has 209 characters, 9 for "Software/" and 200 for the rest. The separator before
  // "Section" has to be added by CConfig, as the direct read below shows.
  const CConfig longConfig(longBase.c_str());
  longConfig.SetDWORD(HKEY_CURRENT_USER, "Section", "Long", 5);
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, (longBase + "\\Section").c_str(), "Long", &value), 0u);
  EXPECT_EQ(value, 5u);
  EXPECT_EQ(longConfig.GetDWORD(HKEY_CURRENT_USER, "Section", "Long"), 5u);
}

TEST(CConfig, ReadsOfMissingOrMistypedValuesGiveTheEmptyValue) {
  PrivateRegistry registry;
  const CConfig config(kBase);
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, kBase, "Text", "hello"), 0u);
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, kBase, "Number", 3), 0u);
  // A handle value that is neither of the two roots used here. Through it a read gives 0 and a
  // write is dropped; the check at the end of the test shows that the 3 under the current user is
  // still there.
  const HKEY noRoot = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000004u));
  EXPECT_EQ(Text(config.GetString(HKEY_CURRENT_USER, "", "Text")), "hello");
  EXPECT_EQ(config.GetDWORD(HKEY_CURRENT_USER, "", "Number"), 3u);
  // "Missing" does not exist and "Number" holds a DWORD; a string read treats both alike and does
  // not convert the 3 into text.
  for (const char* name : {"Missing", "Number"}) {
    const CStr text = config.GetString(HKEY_CURRENT_USER, "", name);
    EXPECT_NE(static_cast<const char*>(text), nullptr) << name;  // empty text, never null
    EXPECT_EQ(Text(text), "") << name;
  }
  EXPECT_EQ(config.GetDWORD(HKEY_CURRENT_USER, "", "Missing"), 0u);
  EXPECT_EQ(config.GetDWORD(HKEY_CURRENT_USER, "", "Text"), 0u);
  EXPECT_EQ(config.GetDWORD(HKEY_CURRENT_USER, "Nowhere", "Number"), 0u);
  EXPECT_EQ(config.GetDWORD(noRoot, "", "Number"), 0u);
  config.SetDWORD(noRoot, "", "Number", 9);  // silently nothing
  EXPECT_EQ(config.GetDWORD(HKEY_CURRENT_USER, "", "Number"), 3u);
}

TEST(CConfig, VariantsRoundTripAndMissingValuesGiveAnEmptyVariant) {
  PrivateRegistry registry;
  const CConfig config(kBase);
  EXPECT_EQ(config.GetVariant(HKEY_LOCAL_MACHINE, "Random", "Seed").GetType(), CVT_EMPTY);
  // The zero in the middle of the bytes would cut the data short if it were handled as text, so
  // length and content are both compared.
  const unsigned char bytes[20] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 255, 254, 253, 252, 251, 250, 249, 248, 247, 246};
  CVariant seed;
  seed.SetBinary(bytes, sizeof bytes);
  config.SetVariant(HKEY_LOCAL_MACHINE, "Random", "Seed", seed);
  EXPECT_EQ(RegistryGetValueType(HKEY_LOCAL_MACHINE, "Software/Corvella/Coffer/6/Random", "Seed"), REG_BINARY);
  const CVariant back = config.GetVariant(HKEY_LOCAL_MACHINE, "Random", "Seed");
  ASSERT_EQ(back.GetType(), CVT_BINARY);
  ASSERT_EQ(back.GetLength(), sizeof bytes);
  EXPECT_EQ(std::memcmp(back.GetData(), bytes, sizeof bytes), 0);
  CVariant text;
  text.SetString("DE");
  config.SetVariant(HKEY_CURRENT_USER, "", "Language", text);
  // A string variant stored as "Language" at the base path is what GetLanguage reads: "DE" gives
  // index 1.
  EXPECT_EQ(config.GetLanguage(), 1);
}

TEST(CConfig, DontShowAnswersAreKeptPerDialogAndResetTogetherOrAlone) {
  PrivateRegistry registry;
  const CConfig config(kBase);
  const std::string section = std::string(kBase) + "DontShowDialogs";
  EXPECT_EQ(config.GetDontShow("Welcome"), 0u);
  config.SetDontShow("Welcome", 1);
  config.SetDontShow("Overwrite", 2);
  config.SetDontShow("Delete", 1);
  // Value names are found without regard to case, yet the enumeration below returns them as first
  // written and in the order of writing.
  EXPECT_EQ(config.GetDontShow("welcome"), 1u);
  EXPECT_EQ(config.GetDontShow("Overwrite"), 2u);
  EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, section.c_str()), (std::vector<std::string>{"Welcome", "Overwrite", "Delete"}));

  config.ResetDontShow("Overwrite");
  EXPECT_EQ(config.GetDontShow("Overwrite"), 0u);
  EXPECT_EQ(config.GetDontShow("Welcome"), 1u);
  // Empty and null both mean every dialog. Each round stores a fresh answer first, so that the
  // second round has something to delete too. The values go, but the key itself stays.
  for (const char* all : {"", static_cast<const char*>(nullptr)}) {
    config.SetDontShow("Again", 1);
    config.ResetDontShow(all);
    EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, section.c_str()), std::vector<std::string>{});
    EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, section.c_str()), 1);
  }
  config.ResetDontShow("");  // an empty section stays empty
  EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, section.c_str()), 1);
}

TEST(CConfig, AutostartWritesTheRunValueAndTheDesktopEntry) {
  PrivateRegistry registry;
  const std::string config = registry.Folder() + "/config";
  // Points the autostart folder into the private registry's folder, so the desktop entry is not
  // written to the real user's configuration.
  ScopedEnvironment home("XDG_CONFIG_HOME", config);
  const CConfig settings(kBase);
  // readlink adds no terminating NUL. The zeroed buffer and the size less one make sure that the
  // path ends with one.
  char exe[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);

  EXPECT_EQ(settings.GetAutostart("Coffer"), 0);
  settings.SetAutostart("Coffer", 1);
  EXPECT_EQ(settings.GetAutostart("Coffer"), 1);
  CStr command;
  // The two spellings of the Run key name one key.
  ASSERT_EQ(RegistryGetString(HKEY_CURRENT_USER, kRun, "Coffer", &command), 0u);
  // The Run value holds the program path with backslashes, while the Exec line of the desktop
  // entry keeps the slashes that Linux needs. Both quote the path and pass /booting.
  const CStr expected = "\"" + ToBackslashes(exe) + "\" /booting";
  EXPECT_EQ(Text(command), Text(expected));
  const std::string entry = ReadWholeFile(config + "/autostart/Coffer.desktop");
  EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nExec=\"" + std::string(exe) + "\" /booting\n"), std::string::npos) << entry;

  settings.SetAutostart("Coffer", 0);
  EXPECT_EQ(settings.GetAutostart("Coffer"), 0);
  EXPECT_FALSE(std::filesystem::exists(config + "/autostart/Coffer.desktop"));
  settings.SetAutostart("Coffer", 0);  // removing twice is harmless
  EXPECT_EQ(settings.GetAutostart("Coffer"), 0);

  // A name cannot carry the entry out of the autostart folder.
  settings.SetAutostart("../escape", 1);
  EXPECT_EQ(settings.GetAutostart("../escape"), 1);
  // In the file name the leading dot and the slash each become an underscore, so "../escape" turns
  // into "_._escape". The Run value keeps the name as given.
  EXPECT_TRUE(std::filesystem::exists(config + "/autostart/_._escape.desktop"));
  EXPECT_FALSE(std::filesystem::exists(config + "/escape.desktop"));
  // An empty name writes no Run value: the list still holds just the entry made above.
  settings.SetAutostart("", 1);
  EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, kRun), std::vector<std::string>{"../escape"});
}

TEST(CConfig, StartHiddenIsStoredAsZeroOrOneAtTheBasePath) {
  PrivateRegistry registry;
  const CConfig config(kBase);
  EXPECT_EQ(config.GetStartHidden("Coffer"), 0);
  // Any non-zero flag is to be stored as 1, so 5 must not turn up in the registry.
  config.SetStartHidden("Coffer", 5);
  EXPECT_EQ(config.GetStartHidden("Coffer"), 1);
  std::uint32_t stored = 0;
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, kBase, "StartHidden", &stored), 0u);
  EXPECT_EQ(stored, 1u);
  // The product name passed in does not become a section; the value lies directly at the base
  // path.
  EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, "Software/Corvella/Coffer/6/Coffer"), 0);
  config.SetStartHidden("Coffer", 0);
  EXPECT_EQ(config.GetStartHidden("Coffer"), 0);
  // Switching off writes a 0 and does not delete the value, so this read still succeeds.
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, kBase, "StartHidden", &stored), 0u);
  EXPECT_EQ(stored, 0u);
  // Another product's store is another base path.
  const CConfig other("Software/Corvella/KeyKeeper/6");
  other.SetStartHidden("KeyKeeper", 1);
  EXPECT_EQ(config.GetStartHidden("Coffer"), 0);
  EXPECT_EQ(other.GetStartHidden("KeyKeeper"), 1);
}

TEST(CConfig, LanguageComesFromTheStoredCodeOrTheThread) {
  PrivateRegistry registry;
  const CConfig config(kBase);
  const std::uint16_t before = GetCurrentLanguage();
  ASSERT_EQ(SetLanguage(2, 0), 0u);  // French on this thread
  // Nothing is stored yet, so the answer is the thread's language, index 2.
  EXPECT_EQ(config.GetLanguage(), 2);
  const struct {
    const char* code;
    std::uint16_t index;
  } cases[] = {{"DE", 1}, {"de", 1}, {"nl", 5}, {"It", 4}, {"xx", 0}, {"", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, kBase, "Language", c.code), 0u);
    // An empty code counts as not stored and falls back to the thread's 2, while the unknown "xx"
    // is a stored code and gives 0.
    EXPECT_EQ(config.GetLanguage(), c.index);
  }
  // The locale belongs to the thread, which later tests share, so the earlier language is set
  // again.
  SetLanguage(before, 0);
}

}  // namespace

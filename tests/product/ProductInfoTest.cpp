/*
 * Compares product lookups with a table of expected records, field by field, and tests the shorter
 * functions for title, version and id. Titles depend on the locale of the calling thread, so tests
 * that compare translated text first create an InLanguage, which sets the language and puts the
 * old locale back at the end of its scope. Records are filled with stale values before a lookup,
 * which exposes any field that the lookup fails to write.
 */
#include "corvella/ProductInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "corvella/Language.h"
#include "platform/ThreadLocale.h"
#include "support/CStrText.h"

namespace {

// Runs a test body in one language and restores the thread's locale afterwards.
class InLanguage {
 public:
  // The locale is saved in the initialiser, before the body changes it.
  explicit InLanguage(std::uint16_t index) : m_saved(CThreadLocale::Get()) { SetLanguage(index, 0); }
  ~InLanguage() { CThreadLocale::Set(m_saved); }
  // A copy would put the saved locale back a second time, at the end of its own scope.
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;

 private:
  CThreadLocale::LCID m_saved;
};

// One expected record. The version text and the three numbers are listed apart because they need
// not agree.
struct ExpectedProduct {
  const char* id;
  const char* version;
  int major, minor, revision;
  const char* years;
  const char* key;
  const char* title;  // in English
  const char* folder;
  const char* webSite;
  unsigned diagnostics;
};

// The order matters to one test, which takes NIC5 by its position. Text and numbers are
// independent: PAL has "2.01" with 2, 0, 1, while TSW has "6.1" with 1, 0, 0. TSW is also the row
// with neither web site nor diagnostics.
const ExpectedProduct kTable[] = {
    {"TEST", "1.0", 1, 0, 0, "", "Software/Corvella/Test/1", "Corvella Test", "Corvella Test/", CORVELLA_WEB_HOST, 1},
    {"BSU6", "6.0", 6, 0, 0, "1996-2003", "Software/Corvella/BastionSuite/6", "Corvella Bastion Suite",
     "Corvella Bastion Suite 6/", CORVELLA_WEB_HOST, 1},
    {"COFR6", "6.0", 6, 0, 0, "1996-2003", "Software/Corvella/Coffer/6", "Corvella Coffer", "Corvella Coffer 6/",
     CORVELLA_WEB_HOST, 1},
    {"KKP6", "6.0", 6, 0, 0, "1996-2003", "Software/Corvella/KeyKeeper/6", "Corvella Key Keeper",
     "Corvella Key Keeper 6/", CORVELLA_WEB_HOST, 1},
    {"DCK2", "2.0", 2, 0, 0, "2001-2003", "Software/Corvella/DiskCloak/2", "Corvella Disk Cloak",
     "Corvella Disk Cloak 2/", CORVELLA_WEB_HOST, 1},
    {"PAL", "2.01", 2, 0, 1, "1996-2002", "Software/Corvella/PackAndLock/2", "Corvella Pack & Lock", "Pack And Lock/",
     CORVELLA_WEB_HOST, 1},
    // The row sets no version numbers: the defaults stay.
    {"PALSERVER", "2.01", 1, 0, 0, "1996-2002", "Software/Corvella/PackAndLockServerEdition/2",
     "Corvella Pack & Lock", "Pack And Lock/", CORVELLA_WEB_HOST, 1},
    {"TRE6", "6.1", 6, 1, 0, "1996-2003", "Software/Corvella/TrailEraser/6", "Corvella Internet Trail Eraser",
     "Corvella Internet Trail Eraser 6/", CORVELLA_WEB_HOST, 1},
    {"NIC5", "5.0", 5, 0, 5, "1996-2003", "Software/Corvella/NetIncognito/5", "Corvella Net Incognito",
     "Corvella Net Incognito 5/", CORVELLA_WEB_HOST, 1},
    {"NIC6", "6.0", 6, 0, 0, "1996-2003", "Software/Corvella/NetIncognito/6", "Corvella Net Incognito",
     "Corvella Net Incognito 6/", CORVELLA_WEB_HOST, 1},
    {"DGD", "", 1, 0, 0, "", "Software/Corvella/DialGuard/1", "Corvella DialGuard", "Corvella DialGuard/",
     CORVELLA_WEB_HOST, 1},
    {"CAMV5", "", 1, 0, 0, "", "Software/Corvella/CamVeil/5", "Corvella Cam Veil", "Corvella Cam Veil/",
     CORVELLA_WEB_HOST, 1},
    {"TSW", "6.1", 1, 0, 0, "1996-2003", "Software/TrailSweeper", "TrailSweeper", "TrailSweeper/", "", 0},
};

// A record whose every field holds something other than what any lookup writes.
_PRODUCTINFO Scribbled() {
  _PRODUCTINFO info;
  // The pointers refer to the fields of the local record, so the loop sets all seven texts in
  // place.
  for (CStr* field : {&info.strProductID, &info.strVersion, &info.strYears, &info.strRegistryKey, &info.strTitle,
                      &info.strWebSite, &info.strFolder})
    *field = "stale";
  info.nMajor = info.nMinor = info.nRevision = 99;
  info.dwDiagnostics = 7;
  return info;
}

// Uses EXPECT throughout, so one run reports every field that differs and not just the first.
void ExpectRecord(const _PRODUCTINFO& info, const ExpectedProduct& want) {
  EXPECT_EQ(Text(info.strProductID), want.id);
  EXPECT_EQ(Text(info.strVersion), want.version);
  EXPECT_EQ(info.nMajor, want.major);
  EXPECT_EQ(info.nMinor, want.minor);
  EXPECT_EQ(info.nRevision, want.revision);
  EXPECT_EQ(Text(info.strYears), want.years);
  EXPECT_EQ(Text(info.strRegistryKey), want.key);
  EXPECT_EQ(Text(info.strTitle), want.title);
  EXPECT_EQ(Text(info.strWebSite), want.webSite);
  EXPECT_EQ(Text(info.strFolder), want.folder);
  EXPECT_EQ(info.dwDiagnostics, want.diagnostics);
}

TEST(ProductInfo, EveryRowOfTheTableFillsTheWholeRecord) {
  InLanguage english(0);
  for (const ExpectedProduct& want : kTable) {
    SCOPED_TRACE(want.id);
    // A fresh stale record for each row keeps values of the row before from hiding a missing
    // write.
    _PRODUCTINFO info = Scribbled();
    ASSERT_EQ(Corvella_GetProductInfo(want.id, &info), 0u);
    ExpectRecord(info, want);
  }
}

TEST(ProductInfo, AnUnknownIdLeavesTheDefaultsAndReports50) {
  // The id is empty here too: the record does not take over the unknown id that was asked for.
  const ExpectedProduct defaults = {"", "", 1, 0, 0, "", "Software/Corvella/Shared", "Corvella SDK", "Corvella/",
                                    CORVELLA_WEB_HOST, 1};
  const std::string longId(100000, 'B');
  // Ids must match exactly. Other case, spaces, a line break, a shorter or a longer text all count
  // as unknown, and so does null.
  const char* ids[] = {"bsu6", "Bsu6", "BSU6 ", " BSU6", "BSU", "BSU66", "BSU6\n", "", nullptr, longId.c_str()};
  for (const char* id : ids) {
    // Cut to 20 characters, so that the id of 100000 letters does not flood the failure message.
    SCOPED_TRACE(id != nullptr ? std::string(id).substr(0, 20) : "(null)");
    _PRODUCTINFO info = Scribbled();
    // Code 50 goes together with a fully written record, so the stale values must be gone even
    // though the lookup reports an error.
    EXPECT_EQ(Corvella_GetProductInfo(id, &info), 50u);
    ExpectRecord(info, defaults);
  }
}

TEST(ProductInfo, TheRecordsOwnIdCanBeLookedUpAgain) {
  InLanguage english(0);
  _PRODUCTINFO info;
  ASSERT_EQ(Corvella_GetProductInfo("NIC5", &info), 0u);
  // The id passed in is a field of the very record being filled. If the defaults were written
  // before the id had been compared or copied, it would be lost and the lookup would report 50.
  EXPECT_EQ(Corvella_GetProductInfo(info.strProductID, &info), 0u);
  const ExpectedProduct& nic5 = kTable[8];
  // Guards the position used above: a row inserted before NIC5 fails here with a clear message.
  ASSERT_STREQ(nic5.id, "NIC5");
  ExpectRecord(info, nic5);
}

TEST(ProductInfo, ANullRecordIsRefused) {
  EXPECT_EQ(Corvella_GetProductInfo("BSU6", nullptr), 30u);
  // With both arguments null the answer is 30 and not 50, so the missing record takes precedence
  // over the unknown id.
  EXPECT_EQ(Corvella_GetProductInfo(nullptr, nullptr), 30u);
}

TEST(ProductInfo, TitleFunctions) {
  InLanguage english(0);
  const struct {
    const char* id;
    const char* title;
    const char* withMajor;
  } cases[] = {
      {"BSU6", "Corvella Bastion Suite", "Corvella Bastion Suite 6"},
      {"NIC5", "Corvella Net Incognito", "Corvella Net Incognito 5"},
      {"PALSERVER", "Corvella Pack & Lock", "Corvella Pack & Lock 1"},
      {"TSW", "TrailSweeper", "TrailSweeper 1"},
      {"bsu6", "Corvella", "Corvella"},
      {"", "Corvella", "Corvella"},
      {nullptr, "Corvella", "Corvella"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id != nullptr ? c.id : "(null)");
    // An unknown id gives "Corvella" here, not the "Corvella SDK" that the record lookup writes as
    // its default title.
    EXPECT_EQ(Text(Corvella_GetProductAppTitle(c.id)), c.title);
    // The number added is nMajor and not the start of the version text: PALSERVER has "2.01" but
    // major 1, so its title ends in 1. Unknown ids get no number.
    EXPECT_EQ(Text(Corvella_GetProductAppTitleMajorVersion(c.id)), c.withMajor);
  }
}

TEST(ProductInfo, TitlesFollowTheThreadsLanguageAtEachCall) {
  {
    // The block ends the German scope before French is set, so each part starts from the thread's
    // original locale.
    InLanguage german(1);
    EXPECT_EQ(Text(Corvella_GetProductAppTitleMajorVersion("BSU6")), "Corvella Bastion Sicherheits-Suite 6");
    EXPECT_EQ(Text(Corvella_GetProductAppTitle("KKP6")), "Corvella Schlüsselhüter");
    // Literal titles and the maker name are the same in every language.
    EXPECT_EQ(Text(Corvella_GetProductAppTitle("CAMV5")), "Corvella Cam Veil");
    EXPECT_EQ(Text(Corvella_GetProductAppTitle("nope")), "Corvella");
  }
  {
    InLanguage french(2);
    _PRODUCTINFO info;
    ASSERT_EQ(Corvella_GetProductInfo("COFR6", &info), 0u);
    EXPECT_EQ(Text(info.strTitle), "Corvella Coffre-fort");
  }
  // Every translated title differs from the English one, except the coined DialGuard.
  const char* ids[] = {"BSU6", "COFR6", "KKP6", "DCK2", "PAL", "TRE6", "NIC6"};
  for (const char* id : ids) {
    SCOPED_TRACE(id);
    // Declared outside the block below, so the text outlives the scope that switches to English.
    std::string english;
    {
      InLanguage in(0);
      english = Text(Corvella_GetProductAppTitle(id));
    }
    // Indexes 1 to 5 are the five languages besides English.
    for (std::uint16_t language = 1; language < 6; ++language) {
      InLanguage in(language);
      EXPECT_NE(Text(Corvella_GetProductAppTitle(id)), english) << Text(LanguageCode(language));
    }
  }
}

TEST(ProductInfo, VersionOfTheGivenIdWithoutOverrideFile) {
  const struct {
    const char* id;
    const char* version;
  } cases[] = {{"BSU6", "6.0"}, {"PAL", "2.01"}, {"DGD", ""}, {"bsu6", ""}, {"", ""}, {nullptr, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id != nullptr ? c.id : "(null)");
    EXPECT_EQ(Text(Corvella_GetProductVersion(c.id)), c.version);
    // The id comes back as given, even if no product has it: "bsu6" stays in lower case, while its
    // version is empty. Null turns into an empty text.
    EXPECT_EQ(Text(Corvella_GetProductID(c.id)), c.id != nullptr ? c.id : "");
  }
}

}  // namespace

/*
 * Tests the mapping between language index, two-letter code and thread locale, and the separate
 * switch of the C runtime's locale. Index 0 is English and serves as the fallback for codes and
 * locales outside the six languages. The thread locale tests hold a KeepThreadLocale, since they
 * overwrite a value that later tests on the same thread would see; the runtime test restores the
 * process-wide locale by hand.
 */
#include "corvella/Language.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <thread>

#include "platform/ThreadLocale.h"

namespace {

// Restores the calling thread's locale at the end of a test.
class KeepThreadLocale {
 public:
  KeepThreadLocale() : m_saved(CThreadLocale::Get()) {}
  // Runs on an early return from a failed ASSERT as well.
  ~KeepThreadLocale() { CThreadLocale::Set(m_saved); }

 private:
  CThreadLocale::LCID m_saved;
};

TEST(Language, CodesAndIndexes) {
  const char* codes[] = {"EN", "DE", "FR", "ES", "IT", "NL"};
  for (std::uint16_t i = 0; i < 6; ++i) {
    EXPECT_STREQ(LanguageCode(i), codes[i]);
    EXPECT_EQ(LanguageFromCode(codes[i]), i);
  }
  for (std::uint16_t index : {6, 20, 50, 0xFFFF}) EXPECT_STREQ(LanguageCode(index), "EN");
  const struct {
    const char* code;
    std::uint16_t index;
  } cases[] = {{"de", 1}, {"De", 1}, {"DE", 1}, {"nl", 5}, {"PT", 0}, {"", 0}, {nullptr, 0}, {"DEU", 0}};
  // Case is ignored but the length counts: "De" gives 1, "DEU" gives 0. Null is accepted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code ? c.code : "(null)");
    EXPECT_EQ(LanguageFromCode(c.code), c.index);
  }
}

TEST(Language, CurrentLanguageFollowsThePrimaryLanguageOfTheThreadLocale) {
  KeepThreadLocale keep;
  const struct {
    CThreadLocale::LCID locale;
    std::uint16_t index;
  } cases[] = {{0x0C07, 1}, {0x0416, 0}, {0x0409, 0}, {0x0809, 0}, {0x10407, 1}, {0x080C, 2},
               {0x0C0A, 3}, {0x040A, 3}, {0x0810, 4}, {0x0813, 5}, {0x0411, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    CThreadLocale::Set(c.locale);
    // The low ten bits of a locale id are the primary language. 0x0C07 and 0x10407 both leave
    // 0x07, German, so region and sort order have no influence; 0x0416 leaves 0x16, which has no
    // index and gives 0.
    EXPECT_EQ(GetCurrentLanguage(), c.index);
  }
}

TEST(Language, SetLanguageSetsTheThreadLocaleOfTheTable) {
  KeepThreadLocale keep;
  const struct {
    std::uint16_t index;
    std::uint16_t variant;
    CThreadLocale::LCID locale;
  } cases[] = {{0, 0, 0x0409}, {0, 1, 0x0809}, {0, 2, 0x0409}, {1, 0, 0x10407}, {1, 1, 0x10407},
               {2, 0, 0x040C}, {3, 0, 0x0C0A}, {4, 0, 0x0410},  {5, 0, 0x0413}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index * 10 + c.variant);
    // A variant without an entry of its own falls back to variant 0: English 2 gives 0x0409 and
    // German 1 gives 0x10407.
    EXPECT_EQ(SetLanguage(c.index, c.variant), 0u);
    EXPECT_EQ(CThreadLocale::Get(), c.locale);
    EXPECT_EQ(GetCurrentLanguage(), c.index);
  }
  CThreadLocale::Set(0x0C07);
  // An index outside the table reports 51 and must leave the locale set just before alone.
  EXPECT_EQ(SetLanguage(7, 0), 51u);
  EXPECT_EQ(CThreadLocale::Get(), 0x0C07u);

  // Only the calling thread changes.
  SetLanguage(2, 0);
  std::uint16_t other = 99;
  std::thread([&] {
    CThreadLocale::Set(0x0413);
    other = GetCurrentLanguage();
  }).join();
  EXPECT_EQ(other, 5);
  EXPECT_EQ(GetCurrentLanguage(), 2);
}

// The test script generates the languages' locales and says so (CORVELLA_TEST_LOCALES=1): then
// every switch must really happen. Elsewhere a language whose locale the machine lacks is
// skipped, never counted as switched.
TEST(Language, RuntimeLocale) {
  // Copied into a string because a later setlocale call may overwrite the text the pointer refers
  // to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  EXPECT_EQ(SetRuntimeLocale(6, 0), 51u);
  EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), before);
  const bool provided = getenv("CORVELLA_TEST_LOCALES") != nullptr;
  struct Case {
    std::uint16_t index;
    std::uint16_t variant;
    const char* locale;        // as the system names it
    const char* decimalPoint;  // what the switch changes for the C runtime
  };
  const Case cases[] = {
      {0, 0, "en_US.UTF-8", "."}, {0, 1, "en_GB.UTF-8", "."}, {1, 0, "de_DE.UTF-8", ","},
      {2, 0, "fr_FR.UTF-8", ","}, {3, 0, "es_ES.UTF-8", ","}, {4, 0, "it_IT.UTF-8", ","},
      {5, 0, "nl_NL.UTF-8", ","},
  };
  std::string absent;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // newlocale tells whether the machine has the locale without changing the current one.
    const locale_t probe = newlocale(LC_ALL_MASK, c.locale, nullptr);
    if (probe == nullptr) {
      EXPECT_FALSE(provided) << "the test setup did not provide the locale";
      absent += std::string(" ") + c.locale;
      // A missing locale is no error for the caller: the result is 0 as after a real switch, so
      // the locale itself has to be compared.
      EXPECT_EQ(SetRuntimeLocale(c.index, c.variant), 0u);
      EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), before) << "nothing changes without the locale";
      continue;
    }
    freelocale(probe);
    EXPECT_EQ(SetRuntimeLocale(c.index, c.variant), 0u);
    // The query gives one plain name only if all categories agree, so this also shows that none
    // was left behind.
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), c.locale);
    EXPECT_STREQ(std::localeconv()->decimal_point, c.decimalPoint);
    // The branch for absent locales compares with before, so each switch is undone ahead of the
    // next case.
    std::setlocale(LC_ALL, before.c_str());
  }
  // Skipping comes last, so the locales that are present have been checked by then.
  if (!absent.empty()) GTEST_SKIP() << "the machine lacks the locales" << absent;
}

}  // namespace

#include "corvella/Language.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <thread>

#include "platform/ThreadLocale.h"

namespace {

// Restores the calling thread's locale at the end of a test.
class KeepThreadLocale {
 public:
  KeepThreadLocale() : m_saved(CThreadLocale::Get()) {}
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
    EXPECT_EQ(SetLanguage(c.index, c.variant), 0u);
    EXPECT_EQ(CThreadLocale::Get(), c.locale);
    EXPECT_EQ(GetCurrentLanguage(), c.index);
  }
  CThreadLocale::Set(0x0C07);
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

TEST(Language, RuntimeLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  EXPECT_EQ(SetRuntimeLocale(6, 0), 51u);
  EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), before);
  // Whether the machine has the locale or not, the result is 0; when it has none, nothing
  // changes.
  for (std::uint16_t index = 0; index < 6; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(SetRuntimeLocale(index, 0), 0u);
    const std::string now = std::setlocale(LC_ALL, nullptr);
    const std::string code = LanguageCode(index).MakeLower().operator const char*();
    EXPECT_TRUE(now == before || now.rfind(code, 0) == 0) << now;
    std::setlocale(LC_ALL, before.c_str());
  }
}

}  // namespace

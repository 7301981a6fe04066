/*
 * Checks how POSIX locale names and environment variables become numeric locale ids, and that each
 * thread holds its own id. The environment cases set all three variables they compare, in a block
 * of their own, so the result does not depend on the machine's settings.
 */
#include "platform/ThreadLocale.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <thread>

namespace {

TEST(ThreadLocale, PosixNamesMapToLocaleIdentifiers) {
  const struct {
    const char* name;
    CThreadLocale::LCID expected;
  } cases[] = {
      {"de_AT.UTF-8", 0x0C07}, {"pt_BR.UTF-8", 0x0416}, {"C", 0x0409},       {"POSIX", 0x0409},
      {"C.UTF-8", 0x0409},     {"", 0x0409},            {"en_GB.utf8", 0x0809}, {"de", 0x0407},
      {"de_DE@euro", 0x0407},  {"fr_CA.UTF-8", 0x0C0C}, {"nl_BE", 0x0813},    {"es_ES.UTF-8", 0x0C0A},
      {"it_CH", 0x0810},       {"xx_YY", 0x0409},       {"ja_JP.eucJP", 0x0411},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Codeset and modifier do not count: "de" and "de_DE@euro" both give 0x0407. An unknown name
    // such as "xx_YY" gives 0x0409, just like "C".
    EXPECT_EQ(CThreadLocale::FromPosixName(c.name), c.expected);
  }
  EXPECT_EQ(CThreadLocale::FromPosixName(nullptr), 0x0409u);
}

TEST(ThreadLocale, EnvironmentPrecedenceIsLcAllThenLcMessagesThenLang) {
  {
    ScopedEnvironment all("LC_ALL", "fr_FR.UTF-8"), messages("LC_MESSAGES", "de_DE.UTF-8"), lang("LANG", "it_IT.UTF-8");
    EXPECT_EQ(CThreadLocale::FromEnvironment(), 0x040Cu);
  }
  {
    // An empty LC_ALL counts as unset, so LC_MESSAGES decides: 0x0407, not the id of LANG.
    ScopedEnvironment all("LC_ALL", ""), messages("LC_MESSAGES", "de_DE.UTF-8"), lang("LANG", "it_IT.UTF-8");
    EXPECT_EQ(CThreadLocale::FromEnvironment(), 0x0407u);
  }
  {
    ScopedEnvironment all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "nl_NL.UTF-8");
    EXPECT_EQ(CThreadLocale::FromEnvironment(), 0x0413u);
  }
  {
    ScopedEnvironment all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
    EXPECT_EQ(CThreadLocale::FromEnvironment(), 0x0409u);
  }
}

TEST(ThreadLocale, EachThreadHasItsOwnLocale) {
  ScopedEnvironment all("LC_ALL", "es_ES.UTF-8");
  CThreadLocale::Set(0x10407);
  CThreadLocale::LCID other = 0;
  // The join makes the thread's write to other visible before it is read below.
  std::thread([&] { other = CThreadLocale::Get(); }).join();
  EXPECT_EQ(other, 0x0C0Au);  // a new thread starts from the environment
  EXPECT_EQ(CThreadLocale::Get(), 0x10407u);
  CThreadLocale::Set(0x0409);
}

}  // namespace

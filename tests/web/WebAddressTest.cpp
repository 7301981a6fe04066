#include "WebAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Browser.h"
#include "HandOffProgram.h"
#include "corvella/Web.h"
#include "foundation/FileTestFolder.h"
#include "support/CStrText.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedLanguage.h"
#include "support/StandInProgram.h"

namespace {

const std::string kBase = std::string("http://") + CORVELLA_WEB_HOST;

// Escapes are two upper-case hex digits, padded with zero, as in %0A for a line feed. Bytes from
// 0x80 up must be treated as unsigned, so \xE4 becomes %E4 whatever the sign of char. A null text
// counts as empty.
TEST(UrlEncode, KeepsLettersDigitsDotHyphenAndUnderscoreAndEncodesEveryOtherByte) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"AZaz09.-_", "AZaz09.-_"},
      {"a b", "a%20b"},
      {"a&b=c", "a%26b%3Dc"},
      {"~", "%7E"},
      {"100%", "100%25"},
      {"x+y/z?#", "x%2By%2Fz%3F%23"},
      {"\xE4\xC3\xA4\x80\xFF", "%E4%C3%A4%80%FF"},  // bytes from 0x80 on, as they come
      {"line\nfeed\ttab", "line%0Afeed%09tab"},
      {"\x01\x7F", "%01%7F"},
      {"", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) {
    // The trace shows the expected text because the input may be null or hold unprintable bytes.
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Text(UrlEncode(c.text)), c.expected);
  }
}

// Names and values are escaped one by one, before = and & are put between them, so "c&d" cannot
// split into a further pair. With three entries the complete query is dropped, not just the name
// without a value; a null list gives the bare base too.
TEST(BuildURL, AppendsTheEncodedPairsOnlyForAWholeList) {
  struct Case {
    const char* what;
    std::vector<const char*> entries;
    std::string expected;
  } cases[] = {
      {"one pair", {"area", "update"}, "http://host?area=update"},
      {"pairs in list order", {"b", "2", "a", "1"}, "http://host?b=2&a=1"},
      {"an empty value", {"channel", "", "area", "x"}, "http://host?channel=&area=x"},
      {"encoded names and values", {"a b", "c&d"}, "http://host?a%20b=c%26d"},
      {"an odd list", {"area", "update", "channel"}, "http://host"},
      {"an empty list", {}, "http://host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStrList list;
    for (const char* entry : c.entries) list.Add(CStr(entry));
    EXPECT_EQ(Text(BuildURL("http://host", &list)), c.expected);
  }
  EXPECT_EQ(Text(BuildURL("http://host", nullptr)), "http://host");
}

// The query order is language, product, channel, area, while the arguments come as product, area,
// channel. Missing values keep their name with nothing after the equals sign, and null gives the
// same result as an empty string.
TEST(GetURL, BuildsTheQueryInTheThreadsLanguage) {
  struct Case {
    std::uint16_t language;
    const char* product;
    const char* area;
    const char* channel;
    std::string query;
  } cases[] = {
      {1, "BSU6", "update", "", "?language=DE&product=BSU6&channel=&area=update"},
      {0, "", "", "", "?language=EN&product=&channel=&area="},
      {5, nullptr, nullptr, nullptr, "?language=NL&product=&channel=&area="},
      {2, "COFR6", "buy now", "a&b=c", "?language=FR&product=COFR6&channel=a%26b%3Dc&area=buy%20now"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    ScopedLanguage language(c.language);
    EXPECT_EQ(Text(Corvella_GetURL(c.product, c.area, c.channel)), kBase + c.query);
  }
  EXPECT_EQ(Text(WebBaseAddress()), kBase);
}

class OpenURLTest : public FileTestFolder {};

TEST_F(OpenURLTest, TheOpenerGetsTheWholeAddressAsOneArgument) {
  const std::vector<std::string> addresses = {
      Text(Corvella_GetURL("BSU6", "update", "")),
      "http://host/a page?x=$(touch " + Path("touched") + ")&y='q' \"r\" `s`;t|u",
  };
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    SCOPED_TRACE(addresses[i]);
    StandInProgram opener(m_root, "opener-" + std::to_string(i));
    ScopedEnvironment setting(kUrlOpenerSetting.variable, opener.Path());
    ASSERT_TRUE(OpenURL(addresses[i].c_str()));
    const auto arguments = opener.WaitForArguments();
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, std::vector<std::string>{addresses[i]});
  }
  // Looked at after both openers have reported their arguments, so a command run along the way has
  // had its chance to leave the file.
  EXPECT_FALSE(std::filesystem::exists(Path("touched")));

  // A program that does not exist has to be reported by the return value.
  ScopedEnvironment missing(kUrlOpenerSetting.variable, Path("no-such-opener"));
  EXPECT_FALSE(OpenURL(addresses[0].c_str()));
}

}  // namespace

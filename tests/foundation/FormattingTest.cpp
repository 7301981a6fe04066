/*
 * Turns numbers, byte buffers and times into text and compares each result with a literal. Time
 * formats are tried both at ordinary length and far beyond the work buffer, where the text stops
 * at 2999 characters. The local-time checks set TZ themselves and remove it afterwards.
 */
#include "corvella/Formatting.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace {

TEST(Formatting, Numbers) {
  EXPECT_STREQ(ByteToString(255), "255");
  EXPECT_STREQ(ByteToString(0), "0");
  EXPECT_STREQ(LongToString(-1), "-1");
  EXPECT_STREQ(LongToString(INT32_MIN), "-2147483648");
  EXPECT_STREQ(ULongToString(4294967295u), "4294967295");
  // The width is a minimum number of digits, filled with zeros in front: 10 at width 2 gives 0a,
  // while 0x12345 keeps its five digits. A zero or negative width pads nothing.
  const struct {
    std::uint32_t value;
    int width;
    int lower;
    const char* expected;
  } hex[] = {{10, 2, 1, "0a"}, {10, 2, 0, "0A"}, {0x12345, 2, 1, "12345"}, {0, 0, 1, "0"},
             {0xFFFFFFFF, 10, 0, "00FFFFFFFF"}, {255, -4, 1, "ff"}};
  for (const auto& h : hex) {
    SCOPED_TRACE(h.expected);
    EXPECT_STREQ(ToHexString(h.value, h.width, h.lower), h.expected);
  }
}

TEST(Formatting, ByteBuffers) {
  const unsigned char bytes[] = {0x01, 0xAB, 0xFF};
  EXPECT_STREQ(BytesToHexString(bytes, 3, ",", 1), "01,ab,ff");
  EXPECT_STREQ(BytesToHexString(bytes, 3, nullptr, 0), "01ABFF");
  EXPECT_STREQ(BytesToHexString(bytes, 1, ",", 0), "01");
  EXPECT_STREQ(BytesToHexString(nullptr, 3, ",", 0), "");
  EXPECT_STREQ(BytesToHexString(bytes, 0, ",", 0), "");
  EXPECT_STREQ(BytesToHexString(bytes, -2, ",", 0), "");
}

TEST(Formatting, Times) {
  EXPECT_STREQ(FormatUTCTime(0, "%Y"), "1970");
  // 1995-03-14 12:41:29 UTC, written with the other runtime's '#' flag.
  const std::time_t moment = 795184889;
  EXPECT_STREQ(FormatUTCTime(moment, "%#c"), "Tuesday, March 14, 1995 12:41:29");
  EXPECT_STREQ(FormatUTCTime(moment, "%#x"), "Tuesday, March 14, 1995");
  // %% is taken as a pair, so the '#' after it stays literal; in %#m the '#' drops the leading
  // zero and 03 becomes 3.
  EXPECT_STREQ(FormatUTCTime(moment, "%#d.%#m. %%#"), "14.3. %#");
  EXPECT_STREQ(FormatUTCTime(moment, "%Y-%m-%d"), "1995-03-14");
  EXPECT_STREQ(FormatUTCTime(moment, ""), "");
  EXPECT_STREQ(FormatUTCTime(moment, nullptr), "");

  setenv("TZ", "UTC", 1);
  // tzset makes the C library read TZ again; with UTC in force the local time has the fixed answer
  // 12:41.
  tzset();
  EXPECT_STREQ(FormatTime(moment, "%H:%M"), "12:41");
  unsetenv("TZ");
  tzset();

  const std::string long_format(2000, 'Y');  // 2,000 literal characters, twice
  EXPECT_EQ(FormatUTCTime(moment, (long_format + long_format).c_str()).GetLength(), 2999);
  // A moment too large for a broken-down time.
  EXPECT_STREQ(FormatUTCTime(static_cast<std::time_t>(INT64_MAX), "%Y"), "");
}

TEST(Formatting, LongTimeTextIsCutToTheWorkBuffer) {
  const std::time_t moment = 795184889;  // 1995-03-14 12:41:29 UTC
  std::string years;
  // Each %Y takes two characters and yields four, so this format would give 100,000 characters of
  // text. The 750 years below make 3,000, one more than fits.
  for (int i = 0; i < 25000; ++i) years += "%Y";
  std::string repeated;
  for (int i = 0; i < 750; ++i) repeated += "1995";
  struct Case {
    const char* name;
    std::string format;
    std::string expected;
  };
  // The cut falls at a character, not at a conversion: after 2997 literals two places remain and
  // 1995 leaves 19; after 2990, nine remain, just enough for the weekday, comma and blank.
  const Case cases[] = {
      {"50,000 literal characters", std::string(50000, 'x'), std::string(2999, 'x')},
      {"a conversion repeated to 50,000 characters", years, repeated.substr(0, 2999)},
      {"exactly the buffer", std::string(2999, 'x'), std::string(2999, 'x')},
      {"cut inside a conversion", std::string(2997, 'x') + "%Y", std::string(2997, 'x') + "19"},
      {"cut inside the long date", std::string(2990, 'x') + "%#c", std::string(2990, 'x') + "Tuesday, "},
      {"a field wider than the buffer", "%_100000Y", std::string(2999, ' ')},
      {"a narrow field", "%_10Y|", "      1995|"},
      {"a percent sign at the end", "1995%%%", "1995%%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(FormatUTCTime(moment, c.format.c_str())), c.expected);
  }
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(FormatTime(moment, years.c_str()).GetLength(), 2999);
  unsetenv("TZ");
  tzset();
}

}  // namespace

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
  EXPECT_STREQ(FormatUTCTime(moment, "%#d.%#m. %%#"), "14.3. %#");
  EXPECT_STREQ(FormatUTCTime(moment, "%Y-%m-%d"), "1995-03-14");
  EXPECT_STREQ(FormatUTCTime(moment, ""), "");
  EXPECT_STREQ(FormatUTCTime(moment, nullptr), "");

  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_STREQ(FormatTime(moment, "%H:%M"), "12:41");
  unsetenv("TZ");
  tzset();

  const std::string long_format(2000, 'Y');  // 2,000 literal characters, twice
  EXPECT_EQ(FormatUTCTime(moment, (long_format + long_format).c_str()).GetLength(), 2999);
  // A moment too large for a broken-down time.
  EXPECT_STREQ(FormatUTCTime(static_cast<std::time_t>(INT64_MAX), "%Y"), "");
}

}  // namespace

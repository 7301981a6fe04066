#include "PasswordQuality.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "corvella/Language.h"
#include "corvella/Passwords.h"
#include "corvella/Resources.h"
#include "support/CStrText.h"
#include "support/ScopedThreadLocale.h"

namespace {

TEST(PasswordQualityTest, BitsOfRandomStrings) {
  struct Case {
    unsigned alphabet;
    unsigned length;
    unsigned bits;
  };
  const Case cases[] = {
      {0, 8, 0},     {79, 0, 0},     {10, 1, 3},     {19, 1, 4},    {79, 1, 6},
      {25, 8, 37},   {50, 8, 45},    {19, 8, 33},    {79, 5, 31},   {79, 20, 126},
      {79, 21, 132}, {60, 10, 59},   {10, 12, 39},   {10, 13, 43},
      // Far beyond any password: the largest value instead of an overflowing conversion.
      {79, UINT_MAX, UINT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.alphabet) + " symbols, " + std::to_string(c.length) + " characters");
    EXPECT_EQ(QualityBits(c.alphabet, c.length), c.bits);
  }
}

TEST(PasswordQualityTest, TypedPasswordsRateByTheirCharacterClasses) {
  struct Case {
    const char* password;
    unsigned bits;
  };
  const Case cases[] = {
      {"", 0},
      {"7", 3},                                  // numbers only: 3.32 bits
      {"a", 4},                                  // one letter: 4.64 bits
      {"%", 4},                                  // special: 4.25 bits
      {"abcdefgh", 37},                          // 8 x log2(25)
      {"abcdEFGH", 45},                          // 8 x log2(50)
      {"ab12", 20},                              // 4 x log2(35)
      {"aB3$", 25},                              // 4 x log2(79)
      {"\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9", 33},  // eight bytes that are no UTF-8: eight specials
      // Four "é" are four characters, not the eight bytes UTF-8 spends on them: 4 x log2(19).
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 16},
      {"pass word", 49},                         // the space counts as special: 9 x log2(44)
      {"\x01\x7F", 8},                           // control bytes are special
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    EXPECT_EQ(GetPasswordQualityBits(c.password), c.bits);
  }
  EXPECT_EQ(GetPasswordQualityBits(nullptr), 0u);
}

TEST(PasswordQualityTest, TypedPasswordsCountUtf8Characters) {
  struct Case {
    const char* name;
    const char* password;
    unsigned bits;
    int sentence;
  };
  const Case cases[] = {
      {"eight accented letters", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 33, 9112},
      {"eight euro signs", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
       33, 9112},
      {"paragraph sign among the four classes", "Passwort\xC2\xA7" "1", 63, 9113},  // 10 x log2(79)
      {"an emoji counts once", "\xF0\x9F\x98\x80", 4, 9111},
      {"letters and an emoji", "abc\xF0\x9F\x98\x80", 21, 9112},  // 4 x log2(44)
      {"an invalid byte after a letter", "\xC3\xA9\xFF", 8, 9111},      // 2 x log2(19)
      {"stray continuation bytes", "\x80\xBF", 8, 9111},
      {"overlong slash", "\xC0\xAF", 8, 9111},
      {"encoded surrogate", "\xED\xA0\x80", 12, 9112},                  // 3 x log2(19)
      {"above U+10FFFF", "\xF4\x90\x80\x80", 16, 9112},
      {"a sequence broken by a letter", "\xE2\x82" "a", 16, 9112},          // 3 x log2(44)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned bits = GetPasswordQualityBits(c.password);
    EXPECT_EQ(bits, c.bits);
    EXPECT_EQ(GetPasswordQualityTextId(bits), c.sentence);
  }

  // A typed password and the generator's properties with the same classes and length agree
  // when the special character takes more than one byte.
  const PasswordProperties fourClasses{10, 1, 1, 1, 1};
  EXPECT_EQ(GetPasswordQualityBits("Passwort\xC2\xA7" "1"), GetPropertiesQualityBits(&fourClasses));

  // A sequence cut short by the terminator: the bytes behind it are never read.
  const char truncated[] = "a\xE2\x82\0ZZZZ9999";
  EXPECT_EQ(GetPasswordQualityBits(truncated), 16u);  // "a" and two invalid bytes: 3 x log2(44)
}

TEST(PasswordQualityTest, GeneratorPropertiesRateLikeTypedPasswords) {
  struct Case {
    PasswordProperties properties;
    unsigned bits;
  };
  const Case cases[] = {
      {{5, 1, 1, 1, 1}, 31},   {{20, 1, 1, 1, 1}, 126}, {{21, 1, 1, 1, 1}, 132},
      {{0, 1, 1, 1, 1}, 0},    {{12, 0, 0, 0, 0}, 0},   {{8, 1, 0, 0, 0}, 37},
      {{8, 0, 1, 0, 0}, 37},   {{8, 1, 1, 0, 0}, 45},   {{10, 0, 0, 1, 0}, 33},
      {{8, 0, 0, 0, 1}, 33},   {{8, 7, 0, 0, -1}, 43},  // any non-zero field switches a class on
  };
  for (const Case& c : cases) {
    const PasswordProperties& p = c.properties;
    SCOPED_TRACE(std::to_string(p.length) + " characters, classes " + std::to_string(p.lowercase) +
                 std::to_string(p.uppercase) + std::to_string(p.numbers) + std::to_string(p.special));
    EXPECT_EQ(GetPropertiesQualityBits(&p), c.bits);
  }
  EXPECT_EQ(GetPropertiesQualityBits(nullptr), 0u);

  // A typed password and generated properties with the same classes and length agree.
  const PasswordProperties mixed{8, 1, 1, 1, 1};
  EXPECT_EQ(GetPropertiesQualityBits(&mixed), GetPasswordQualityBits("aB3$aB3$"));
}

TEST(PasswordQualityTextTest, EachQualityGetsTheSentenceOfItsBand) {
  ScopedThreadLocale keepLocale;
  struct Case {
    unsigned long bits;
    int id;
    const char* english;
  };
  const Case cases[] = {
      {0, 9110, "No password has been entered."},
      {1, 9111, "This password does not provide any significant protection."},
      {9, 9111, "This password does not provide any significant protection."},
      {10, 9112, "This password cannot be cracked without specialized software."},
      {39, 9112, "This password cannot be cracked without specialized software."},
      {40, 9113, "This password cannot be cracked by PC experts."},
      {63, 9113, "This password cannot be cracked by PC experts."},
      {64, 9114, "This password cannot be cracked by hackers using multiple computers."},
      {111, 9114, "This password cannot be cracked by hackers using multiple computers."},
      {112, 9115, "This password cannot be cracked by professional hackers using a large array of computers."},
      {127, 9115, "This password cannot be cracked by professional hackers using a large array of computers."},
      {128, 9116, "This password cannot be cracked by the secret services (maximum security)."},
      {ULONG_MAX, 9116, "This password cannot be cracked by the secret services (maximum security)."},
  };
  ASSERT_EQ(SetLanguage(0, 0), 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(GetPasswordQualityTextId(c.bits), c.id);
    EXPECT_EQ(Text(Corvella_GetPasswordQualityText(c.bits)), c.english);
  }
}

TEST(PasswordQualityTextTest, SentencesFollowTheThreadLanguage) {
  ScopedThreadLocale keepLocale;
  ASSERT_EQ(SetLanguage(1, 0), 0u);
  EXPECT_EQ(Text(Corvella_GetPasswordQualityText(0)), "Es wurde kein Passwort eingegeben.");
  for (std::uint16_t language = 0; language < 6; ++language) {
    ASSERT_EQ(SetLanguage(language, 0), 0u);
    for (int id = kQualityTextNone; id <= kQualityTextMaximum; ++id) {
      SCOPED_TRACE(Text(LanguageCode(language)) + " " + std::to_string(id));
      const unsigned long lowest[] = {0, 1, 10, 40, 64, 112, 128};
      const std::string sentence = Text(Corvella_GetPasswordQualityText(lowest[id - kQualityTextNone]));
      EXPECT_EQ(sentence, Text(Corvella_LoadString(id)));
      EXPECT_FALSE(sentence.empty());
    }
  }
}

TEST(PasswordQualityTest, TypedTextsReachTheirSentences) {
  // The rating and the sentence together, as the new-password dialog shows them.
  EXPECT_EQ(GetPasswordQualityTextId(GetPasswordQualityBits("")), 9110);
  EXPECT_EQ(GetPasswordQualityTextId(GetPasswordQualityBits("7")), 9111);
  EXPECT_EQ(GetPasswordQualityTextId(GetPasswordQualityBits("abcdefgh")), 9112);
  EXPECT_EQ(GetPasswordQualityTextId(GetPasswordQualityBits("abcdEFGH")), 9113);
  const PasswordProperties twenty{20, 1, 1, 1, 1};
  const PasswordProperties twentyOne{21, 1, 1, 1, 1};
  EXPECT_EQ(GetPasswordQualityTextId(GetPropertiesQualityBits(&twenty)), 9115);
  EXPECT_EQ(GetPasswordQualityTextId(GetPropertiesQualityBits(&twentyOne)), 9116);
}

}  // namespace

/*
 * Feeds the password generator fixed bytes in place of random ones, so that each result can be
 * compared exactly. A test takes a choice of character classes, sets the length on a copy, wraps
 * its bytes in a binary variant and passes both to GeneratePassword. Each byte selects the
 * character at its value modulo the size of the joined sets. The remaining checks cover input that
 * is refused, the rating of a generated password and the limits of the length.
 */
#include "PasswordGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PasswordQuality.h"
#include "corvella/CVariant.h"
#include "support/CStrText.h"

namespace {

// Allocating first makes the variant binary even when the list is empty. Values must lie in 0 to
// 255, as larger ones would wrap.
CVariant Bytes(const std::vector<int>& values) {
  std::vector<unsigned char> bytes(values.begin(), values.end());
  CVariant variant;
  variant.AllocBinary(0);
  if (!bytes.empty()) variant.SetBinary(bytes.data(), static_cast<int>(bytes.size()));
  return variant;
}

// The flags after the length are lowercase, uppercase, digits and special characters, joined in
// that order. With all four on, positions 0-24, 25-49, 50-59 and 60-78 belong to them, 79 in
// total.
constexpr PasswordProperties kAll{0, 1, 1, 1, 1};
constexpr PasswordProperties kNumbers{0, 0, 0, 1, 0};
constexpr PasswordProperties kSpecial{0, 0, 0, 0, 1};
constexpr PasswordProperties kNone{0, 0, 0, 0, 0};

PasswordProperties WithLength(PasswordProperties properties, unsigned length) {
  properties.length = length;
  return properties;
}

TEST(PasswordGeneratorTest, BytesBecomeCharactersOfTheJoinedSets) {
  struct Case {
    const char* name;
    PasswordProperties properties;
    unsigned length;
    std::vector<int> bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"numbers: 255 mod 10 is the sixth digit", kNumbers, 4, {0, 9, 10, 255}, "1016"},
      {"all classes: first of each set, last special, wrap", kAll, 5, {25, 50, 60, 78, 79}, "A1!_a"},
      {"lowercase has no l", {0, 1, 0, 0, 0}, 2, {10, 11}, "km"},
      {"uppercase has no I", {0, 0, 1, 0, 0}, 2, {7, 8}, "HJ"},
      {"the paragraph sign comes out whole", kSpecial, 3, {1, 20, 0}, "\xC2\xA7\xC2\xA7!"},
      {"all classes: the sign is one character of 79", kAll, 2, {61, 61 + 79}, "\xC2\xA7\xC2\xA7"},
      {"bytes beyond the length are unused", kNumbers, 2, {1, 2, 3, 4}, "23"},
      {"length 0", kAll, 0, {1, 2}, ""},
      {"no class", kNone, 2, {1, 2}, ""},
      {"fewer bytes than the length", kAll, 5, {1, 2, 3, 4}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Too few bytes give an empty password, not a shorter one. Byte 140 is 140 mod 79 = 61, the
    // second special character.
    EXPECT_EQ(Text(GeneratePassword(WithLength(c.properties, c.length), Bytes(c.bytes))), c.expected);
  }
}

// Both filled variants hold at least the four bytes asked for, so it is their type that gets them
// refused, not a shortage of data.
TEST(PasswordGeneratorTest, OnlyBinaryVariantsAreRandomData) {
  CVariant number;
  number.SetLong(0x01020304);
  CVariant text;
  text.SetString("abcdef");
  CVariant empty;
  for (const CVariant* random : {&number, &text, &empty})
    EXPECT_EQ(Text(GeneratePassword(WithLength(kAll, 4), *random)), "") << random->GetType();
}

// Every byte value over every set: n characters for n bytes, and the rating of the result
// counts the paragraph sign as one special character.
TEST(PasswordGeneratorTest, EveryByteGivesOneWholeCharacter) {
  std::vector<int> all(256);
  for (int i = 0; i < 256; ++i) all[i] = i;
  // 256 is above the limit of 100 tested below: GeneratePassword takes the length as given, and
  // clamping is a separate step.
  const CStr password = GeneratePassword(WithLength(kAll, 256), Bytes(all));
  const std::string text = Text(password);
  int characters = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++characters;
  EXPECT_EQ(characters, 256);
  EXPECT_EQ(text.size(), 256u + 3u) << "bytes 61, 140 and 219 give the two-byte sign";

  // 1, 20 and 39 all leave 1 modulo 19, the paragraph sign. Eight signs take sixteen bytes but
  // must be rated as eight characters.
  const CStr signs = GeneratePassword(WithLength(kSpecial, 8), Bytes({1, 1 + 19, 1, 1 + 38, 1, 1, 1, 1}));
  EXPECT_EQ(Text(signs).size(), 16u);
  EXPECT_EQ(GetPasswordQualityBits(signs), QualityBits(kSpecialAlphabet, 8));
}

TEST(PasswordGeneratorTest, LengthIsClampedToTheSpinnersRange) {
  // The low 32 bits of 1LL << 40 are zero, so the value has to be clamped before it is narrowed;
  // otherwise it would come out as 0 instead of 100.
  const std::pair<long long, unsigned> cases[] = {{-1, 0}, {0, 0}, {5, 5}, {100, 100}, {150, 100}, {1LL << 40, 100}};
  for (const auto& [typed, clamped] : cases) EXPECT_EQ(ClampPasswordLength(typed), clamped) << typed;
}

}  // namespace

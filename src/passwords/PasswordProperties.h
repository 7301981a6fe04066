// The settings of the password generator, which the quality measure also rates: a password
// still to be generated rates the same as a typed one with the same classes and length.
#pragma once

#include <cstdint>

struct PasswordProperties {
  std::uint32_t length;    // number of characters
  std::int32_t lowercase;  // 1: "a" to "z" are used
  std::int32_t uppercase;  // 1: "A" to "Z" are used
  std::int32_t numbers;    // 1: "0" to "9" are used
  std::int32_t special;    // 1: punctuation and other characters are used
};

static_assert(sizeof(PasswordProperties) == 20, "five 32-bit fields, as the generator stores them");

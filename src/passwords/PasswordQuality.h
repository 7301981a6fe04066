// The strength of a password in bits, and the sentence that tells the user what it means.
//
// A password is rated as a random string over the alphabet its character classes span, with
// the sizes of the generator's character sets: uppercase 25, lowercase 25, numbers 10,
// everything else (punctuation, space, control characters, every non-ASCII character) 19.
// A typed password is measured in characters (UTF-8 code points), not bytes.
#pragma once

#include "PasswordProperties.h"

// Alphabet sizes of the character classes.
constexpr unsigned kUppercaseAlphabet = 25;
constexpr unsigned kLowercaseAlphabet = 25;
constexpr unsigned kNumberAlphabet = 10;
constexpr unsigned kSpecialAlphabet = 19;

// String ids of the verdict sentences, from "No password has been entered." (0 bits) to the
// one for 128 bits and more.
constexpr int kQualityTextNone = 9110;
constexpr int kQualityTextMaximum = 9116;

// Bits of a random string of length characters over alphabetSize symbols: length * log2(size)
// truncated; 0 when either is 0; the largest unsigned value when the product exceeds it.
unsigned QualityBits(unsigned alphabetSize, unsigned length);
// Bits of a typed password: its length in UTF-8 characters, each character in one class; a
// byte that starts no well-formed UTF-8 character counts as one special character. 0 for null
// or the empty text.
unsigned GetPasswordQualityBits(const char* password);
// Bits of the password the generator would make with these properties; 0 for null, length 0
// or no class switched on.
unsigned GetPropertiesQualityBits(const PasswordProperties* properties);
// String id of the sentence for quality bits (kQualityTextNone ... kQualityTextMaximum).
int GetPasswordQualityTextId(unsigned long quality);

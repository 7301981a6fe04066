// The rules of the password generator: which characters it draws from, how random bytes become
// characters, and the range of the length.
//
// Text is UTF-8. The alphabet is indexed by character, not by byte, so the special set's
// paragraph sign (two bytes in UTF-8) counts as one character and always comes out whole.
#pragma once

#include "PasswordProperties.h"
#include "corvella/CStr.h"

class CVariant;

// The character sets, joined in this order for the classes switched on.
inline constexpr char kGeneratorLowercase[] = "abcdefghijkmnopqrstuvwxyz";  // no "l"
inline constexpr char kGeneratorUppercase[] = "ABCDEFGHJKLMNOPQRSTUVWXYZ";  // no "I"
inline constexpr char kGeneratorNumbers[] = "1234567890";
inline constexpr char kGeneratorSpecial[] = "!\xC2\xA7$%&/()=?+-.;<>*#_";  // 19 characters

// The longest password the generator makes, in characters.
inline constexpr int kMaxGeneratedLength = 100;

// A password of properties.length characters: character i is the alphabet's character number
// (byte i of random, 0 to 255) modulo the alphabet's size; bytes beyond the length are unused.
// The empty text when random is not a binary variant, holds fewer bytes than the length, the
// length is 0 or no class is switched on. The alphabet is a CStr, wiped when released.
CStr GeneratePassword(const PasswordProperties& properties, const CVariant& random);

// A typed length brought into 0 ... kMaxGeneratedLength.
unsigned ClampPasswordLength(long long length);

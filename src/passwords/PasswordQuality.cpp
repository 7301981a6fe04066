#include "PasswordQuality.h"

#include <cmath>
#include <limits>

#include "corvella/Passwords.h"
#include "corvella/Resources.h"
#include "foundation/ExportGuard.h"

namespace {

// Size of the alphabet the switched-on character classes span.
unsigned AlphabetSize(bool uppercase, bool lowercase, bool numbers, bool special) {
  return (uppercase ? kUppercaseAlphabet : 0) + (lowercase ? kLowercaseAlphabet : 0) +
         (numbers ? kNumberAlphabet : 0) + (special ? kSpecialAlphabet : 0);
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the well-formed UTF-8 character at text, or 0 when the bytes there do not form one
// (a stray continuation byte, an overlong form, a surrogate, a value above U+10FFFF or a
// sequence cut short). Reads no byte past a NUL: a NUL is never a continuation byte.
unsigned Utf8CharacterBytes(const unsigned char* text) {
  const unsigned char lead = text[0];
  if (lead < 0x80) return 1;
  // The range the second byte must lie in depends on the lead byte.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  unsigned length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text[1] < low || text[1] > high) return 0;
  for (unsigned i = 2; i < length; ++i)
    if (!IsContinuation(text[i])) return 0;
  return length;
}

}  // namespace

unsigned QualityBits(unsigned alphabetSize, unsigned length) {
  if (alphabetSize == 0 || length == 0) return 0;
  const long double bits =
      static_cast<long double>(length) * std::log(static_cast<long double>(alphabetSize)) / std::log(2.0L);
  // A length near the top of its range would overflow the conversion.
  constexpr long double kLargest = std::numeric_limits<unsigned>::max();
  if (bits >= kLargest) return std::numeric_limits<unsigned>::max();
  return static_cast<unsigned>(bits);
}

unsigned GetPasswordQualityBits(const char* password) {
  if (password == nullptr) return 0;
  bool uppercase = false;
  bool lowercase = false;
  bool numbers = false;
  bool special = false;
  unsigned length = 0;
  // One pass over the characters, no copy: the text is a secret and is rated on every
  // keystroke. A byte that starts no well-formed character counts as one character of its own,
  // so broken text is rated, never skipped.
  const auto* p = reinterpret_cast<const unsigned char*>(password);
  while (*p != '\0') {
    const unsigned char c = *p;
    if (c >= 'A' && c <= 'Z') {
      uppercase = true;
    } else if (c >= 'a' && c <= 'z') {
      lowercase = true;
    } else if (c >= '0' && c <= '9') {
      numbers = true;
    } else {
      special = true;
    }
    const unsigned bytes = Utf8CharacterBytes(p);
    p += bytes != 0 ? bytes : 1;
    ++length;
  }
  return QualityBits(AlphabetSize(uppercase, lowercase, numbers, special), length);
}

unsigned GetPropertiesQualityBits(const PasswordProperties* properties) {
  if (properties == nullptr || properties->length == 0) return 0;
  return QualityBits(AlphabetSize(properties->uppercase != 0, properties->lowercase != 0, properties->numbers != 0,
                                  properties->special != 0),
                     properties->length);
}

int GetPasswordQualityTextId(unsigned long quality) {
  struct Threshold {
    unsigned long bits;
    int id;
  };
  static constexpr Threshold kThresholds[] = {{128, 9116}, {112, 9115}, {64, 9114}, {40, 9113}, {10, 9112}, {1, 9111}};
  for (const Threshold& threshold : kThresholds)
    if (quality >= threshold.bits) return threshold.id;
  return kQualityTextNone;
}

CStr Corvella_GetPasswordQualityText(unsigned long quality) {
  return CallGuarded(CStr(""), [&] { return Corvella_LoadString(GetPasswordQualityTextId(quality)); });
}

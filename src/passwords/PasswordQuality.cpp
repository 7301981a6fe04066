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
  // One pass, no copy: the text is a secret and is rated on every keystroke.
  for (const char* p = password; *p != '\0'; ++p, ++length) {
    const signed char c = static_cast<signed char>(*p);
    if (c >= 'A' && c <= 'Z') {
      uppercase = true;
    } else if (c >= 'a' && c <= 'z') {
      lowercase = true;
    } else if (c >= '0' && c <= '9') {
      numbers = true;
    } else {
      special = true;
    }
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

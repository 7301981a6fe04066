#include "PasswordGenerator.h"

#include <cstdint>
#include <cstring>

#include "corvella/CVariant.h"

namespace {

constexpr int kMaxAlphabet = 79;

// Byte offset of each character of a UTF-8 text (and of its end); the number of characters.
int CharacterOffsets(const char* text, int bytes, int (&offsets)[kMaxAlphabet + 1]) {
  int count = 0;
  for (int i = 0; i < bytes && count < kMaxAlphabet; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) offsets[count++] = i;
  offsets[count] = bytes;
  return count;
}

}  // namespace

CStr GeneratePassword(const PasswordProperties& properties, const CVariant& random) {
  if (random.GetType() != CVT_BINARY) return CStr("");
  const unsigned length = properties.length;
  if (length == 0 || random.GetLength() < length) return CStr("");

  CStr alphabet("");
  if (properties.lowercase) alphabet.Append(kGeneratorLowercase);
  if (properties.uppercase) alphabet.Append(kGeneratorUppercase);
  if (properties.numbers) alphabet.Append(kGeneratorNumbers);
  if (properties.special) alphabet.Append(kGeneratorSpecial);
  if (alphabet.IsEmpty()) return CStr("");

  const char* symbols = alphabet;
  int offsets[kMaxAlphabet + 1];
  const int size = CharacterOffsets(symbols, alphabet.GetLength(), offsets);
  const auto* bytes = static_cast<const std::uint8_t*>(random.GetData());

  // The exact size first, so that the password is written once into its own buffer and no
  // partial copy is left behind by growing it.
  long long total = 0;
  for (unsigned i = 0; i < length; ++i) {
    const int k = bytes[i] % size;
    total += offsets[k + 1] - offsets[k];
  }
  CStr password;
  char* out = password.GetBuffer(static_cast<int>(total));
  if (out == nullptr) return CStr("");
  for (unsigned i = 0; i < length; ++i) {
    const int k = bytes[i] % size;
    const int bytesOfCharacter = offsets[k + 1] - offsets[k];
    std::memcpy(out, symbols + offsets[k], static_cast<std::size_t>(bytesOfCharacter));
    out += bytesOfCharacter;
  }
  *out = '\0';
  password.ReleaseBuffer();
  return password;
}

unsigned ClampPasswordLength(long long length) {
  if (length < 0) return 0;
  if (length > kMaxGeneratedLength) return kMaxGeneratedLength;
  return static_cast<unsigned>(length);
}

#include "corvella/Formatting.h"

#include <cstdio>
#include <string>

CStr ByteToString(std::uint8_t value) { return StrFormat("%i", static_cast<int>(value)); }

CStr LongToString(std::int32_t value) { return StrFormat("%li", static_cast<long>(value)); }

CStr ULongToString(std::uint32_t value) { return StrFormat("%lu", static_cast<unsigned long>(value)); }

CStr ToHexString(std::uint32_t value, int minWidth, int lowercase) {
  char digits[16];
  std::snprintf(digits, sizeof digits, lowercase != 0 ? "%x" : "%X", static_cast<unsigned>(value));
  CStr text(digits);
  if (minWidth > text.GetLength()) return CStr('0', minWidth - text.GetLength()) + text;
  return text;
}

CStr BytesToHexString(const void* bytes, int count, const char* separator, int lowercase) {
  if (bytes == nullptr || count <= 0) return CStr("");
  static const char kUpper[] = "0123456789ABCDEF";
  static const char kLower[] = "0123456789abcdef";
  const char* digits = lowercase != 0 ? kLower : kUpper;
  const std::string sep = separator != nullptr ? separator : "";
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * (2 + sep.size()));
  const auto* data = static_cast<const unsigned char*>(bytes);
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += sep;
    text += digits[data[i] >> 4];
    text += digits[data[i] & 0x0F];
  }
  return CStr(text.c_str());
}

namespace {

constexpr std::size_t kTimeBufferSize = 3000;

// Rewrites the '#' flag of the other platform's strftime into what glibc understands.
std::string TranslateFormat(const char* format) {
  std::string out;
  for (const char* p = format; *p != '\0'; ++p) {
    if (p[0] != '%' || p[1] != '#') {
      out += *p;
      if (p[0] == '%' && p[1] != '\0') out += *++p;
      continue;
    }
    const char conversion = p[2];
    if (conversion == '\0') break;
    p += 2;
    switch (conversion) {
      case 'c': out += "%A, %B %-d, %Y %H:%M:%S"; break;
      case 'x': out += "%A, %B %-d, %Y"; break;
      case 'd': case 'H': case 'I': case 'j': case 'm': case 'M':
      case 'S': case 'U': case 'w': case 'W': case 'y': case 'Y':
        out += "%-";
        out += conversion;
        break;
      default:
        out += '%';
        out += conversion;
    }
  }
  return out;
}

CStr FormatBrokenDown(const std::tm* moment, const char* format) {
  if (moment == nullptr || format == nullptr || *format == '\0') return CStr("");
  const std::string glibcFormat = TranslateFormat(format);
  std::string buffer(kTimeBufferSize, '\0');
  std::size_t written = std::strftime(buffer.data(), buffer.size(), glibcFormat.c_str(), moment);
  if (written == 0) {
    // Either the text is empty or it does not fit: format into a larger buffer and cut.
    std::string large(kTimeBufferSize * 16, '\0');
    written = std::strftime(large.data(), large.size(), glibcFormat.c_str(), moment);
    if (written == 0) return CStr("");
    buffer.assign(large, 0, kTimeBufferSize - 1);
    written = kTimeBufferSize - 1;
  }
  buffer.resize(written);
  return CStr(buffer.c_str());
}

}  // namespace

CStr FormatTime(std::time_t moment, const char* format) {
  std::tm local{};
  return FormatBrokenDown(localtime_r(&moment, &local), format);
}

CStr FormatUTCTime(std::time_t moment, const char* format) {
  std::tm utc{};
  return FormatBrokenDown(gmtime_r(&moment, &utc), format);
}

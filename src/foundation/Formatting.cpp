#include "corvella/Formatting.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "foundation/ExportGuard.h"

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
  return CallGuarded(CStr(""), [&] {
    if (bytes == nullptr || count <= 0) return CStr("");
    static const char kUpper[] = "0123456789ABCDEF";
    static const char kLower[] = "0123456789abcdef";
    const char* digits = lowercase != 0 ? kLower : kUpper;
    const char* sep = separator != nullptr ? separator : "";
    const std::size_t sepLength = std::strlen(sep);
    const std::size_t length = static_cast<std::size_t>(count) * (2 + sepLength) - sepLength;
    // The text is made in place in the string's own buffer: nothing else is allocated.
    if (length > static_cast<std::size_t>(INT_MAX)) return CStr("");
    CStr text;
    char* out = text.GetBuffer(static_cast<int>(length));
    if (out == nullptr) return CStr("");
    const auto* data = static_cast<const unsigned char*>(bytes);
    for (int i = 0; i < count; ++i) {
      if (i > 0) {
        std::memcpy(out, sep, sepLength);
        out += sepLength;
      }
      *out++ = digits[data[i] >> 4];
      *out++ = digits[data[i] & 0x0F];
    }
    *out = '\0';
    text.ReleaseBuffer();
    return text;
  });
}

namespace {

// The work buffer of the other platform's runtime: at most 2,999 characters and the terminator.
constexpr std::size_t kTimeBufferSize = 3000;
// A field width beyond this gives the same first 2,999 characters as the width itself (all
// padding), so wider fields are formatted at this width.
constexpr unsigned kMaxFieldWidth = 4000;
// Room for one conversion at that width and the longest text of a conversion without width.
constexpr std::size_t kPieceSize = kMaxFieldWidth + 1024;

// Appends text to the output until the work buffer is full; false once it is.
bool Put(char* out, std::size_t* used, const char* text, std::size_t length) {
  const std::size_t room = kTimeBufferSize - 1 - *used;
  const std::size_t take = length < room ? length : room;
  std::memcpy(out + *used, text, take);
  *used += take;
  return take == length && *used < kTimeBufferSize - 1;
}

// Formats one conversion directive (in glibc's form) and appends it. A literal byte after the
// conversion tells an empty result from one that does not fit. False once the buffer is full
// or the conversion cannot be formatted.
bool PutConversion(char* out, std::size_t* used, const char* directive, const std::tm* moment) {
  char format[64 + 2];
  const std::size_t directiveLength = std::strlen(directive);
  if (directiveLength + 2 > sizeof format) return false;
  std::memcpy(format, directive, directiveLength);
  format[directiveLength] = '|';
  format[directiveLength + 1] = '\0';
  char piece[kPieceSize];
  const std::size_t written = std::strftime(piece, sizeof piece, format, moment);
  if (written == 0) return false;
  return Put(out, used, piece, written - 1);
}

// Formats moment with format piece by piece, stopping where the work buffer is full, so that a
// long text is cut to the buffer and an endless format costs no more than the buffer. The '#'
// flag of the other platform's runtime becomes what glibc understands.
CStr FormatBrokenDown(const std::tm* moment, const char* format) {
  if (moment == nullptr || format == nullptr || *format == '\0') return CStr("");
  char out[kTimeBufferSize];
  std::size_t used = 0;
  for (const char* p = format; *p != '\0';) {
    if (*p != '%') {
      const char* end = std::strchr(p, '%');
      const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - p) : std::strlen(p);
      if (!Put(out, &used, p, length)) break;
      p += length;
      continue;
    }
    char directive[64];
    std::size_t directiveLength = 0;
    if (p[1] == '#') {
      const char conversion = p[2];
      if (conversion == '\0') break;
      p += 3;
      const char* glibc = nullptr;
      switch (conversion) {
        case 'c': glibc = "%A, %B %-d, %Y %H:%M:%S"; break;
        case 'x': glibc = "%A, %B %-d, %Y"; break;
        case 'd': case 'H': case 'I': case 'j': case 'm': case 'M':
        case 'S': case 'U': case 'w': case 'W': case 'y': case 'Y':
          directive[directiveLength++] = '%';
          directive[directiveLength++] = '-';
          break;
        default: directive[directiveLength++] = '%'; break;
      }
      if (glibc != nullptr) {
        directiveLength = std::strlen(glibc);
        std::memcpy(directive, glibc, directiveLength);
      } else {
        directive[directiveLength++] = conversion;
      }
    } else {
      // glibc's own form: flags, a field width, an E or O modifier, the conversion.
      directive[directiveLength++] = *p++;
      while (*p != '\0' && std::strchr("_-0^#", *p) != nullptr && directiveLength < 8) directive[directiveLength++] = *p++;
      unsigned width = 0;
      bool hasWidth = false;
      for (; *p >= '0' && *p <= '9'; ++p) {
        hasWidth = true;
        width = width > kMaxFieldWidth ? width : width * 10 + static_cast<unsigned>(*p - '0');
      }
      if (hasWidth) {
        directiveLength += static_cast<std::size_t>(std::snprintf(directive + directiveLength, sizeof directive - directiveLength, "%u",
                                                             width < kMaxFieldWidth ? width : kMaxFieldWidth));
      }
      if (*p == 'E' || *p == 'O') directive[directiveLength++] = *p++;
      if (*p != '\0') directive[directiveLength++] = *p++;
    }
    directive[directiveLength] = '\0';
    if (!PutConversion(out, &used, directive, moment)) break;
  }
  out[used] = '\0';
  return CStr(out);
}

}  // namespace

CStr FormatTime(std::time_t moment, const char* format) {
  return CallGuarded(CStr(""), [&] {
    std::tm local{};
    return FormatBrokenDown(localtime_r(&moment, &local), format);
  });
}

CStr FormatUTCTime(std::time_t moment, const char* format) {
  return CallGuarded(CStr(""), [&] {
    std::tm utc{};
    return FormatBrokenDown(gmtime_r(&moment, &utc), format);
  });
}

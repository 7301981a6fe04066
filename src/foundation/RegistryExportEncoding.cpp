#include "foundation/RegistryExportEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <new>

namespace {

// One iconv conversion descriptor, closed when the object goes.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
    // The three encodings are built into the C library; missing them is a broken system.
    if (m_cd == reinterpret_cast<iconv_t>(-1)) throw std::bad_alloc();
  }
  ~Converter() { iconv_close(m_cd); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much of *input as it can, appending to *out and moving *input past what was
  // converted. Returns 0 when everything was converted, else the errno that stopped it
  // (EILSEQ for an invalid sequence, EINVAL for one cut off at the end).
  int Convert(std::string_view* input, std::string* out) {
    char buffer[4096];
    char* in = const_cast<char*>(input->data());
    std::size_t inLeft = input->size();
    int stop = 0;
    while (inLeft > 0) {
      char* next = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t result = iconv(m_cd, &in, &inLeft, &next, &outLeft);
      out->append(buffer, static_cast<std::size_t>(next - buffer));
      if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
        stop = errno;
        break;
      }
    }
    input->remove_prefix(input->size() - inLeft);
    return stop;
  }

 private:
  iconv_t m_cd;
};

void AppendUnit(std::uint16_t unit, std::string* out) {
  out->push_back(static_cast<char>(unit & 0xFF));
  out->push_back(static_cast<char>(unit >> 8));
}

}  // namespace

std::string EncodeUtf16Le(std::string_view bytes) {
  Converter converter("UTF-16LE", "UTF-8");
  std::string out;
  out.reserve(bytes.size() * 2);
  while (converter.Convert(&bytes, &out) != 0) {
    AppendUnit(static_cast<std::uint16_t>(0xDC00 | static_cast<unsigned char>(bytes.front())), &out);
    bytes.remove_prefix(1);
  }
  return out;
}

bool DecodeUtf16Le(std::string_view units, std::string* bytes, std::size_t* failedAt) {
  Converter converter("UTF-8", "UTF-16LE");
  const std::size_t total = units.size();
  while (converter.Convert(&units, bytes) != 0) {
    if (units.size() >= 2) {
      const unsigned unit = static_cast<unsigned char>(units[0]) | static_cast<unsigned char>(units[1]) << 8;
      if (unit >= 0xDC80 && unit <= 0xDCFF) {
        bytes->push_back(static_cast<char>(unit & 0xFF));
        units.remove_prefix(2);
        continue;
      }
    }
    *failedAt = total - units.size();
    return false;
  }
  return true;
}

std::string DecodeWindows1252(std::string_view text) {
  Converter converter("UTF-8", "WINDOWS-1252");
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  while (converter.Convert(&text, &out) != 0) {
    const unsigned char byte = static_cast<unsigned char>(text.front());
    out.push_back(static_cast<char>(0xC0 | byte >> 6));
    out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    text.remove_prefix(1);
  }
  return out;
}

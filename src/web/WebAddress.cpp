/*
 * Corvella_GetURL gathers name and value pairs, BuildURL joins them behind the base address in
 * list order, and UrlEncode escapes each one, so that '&' or '=' inside a value is not read as a
 * separator. The base itself is not encoded.
 */
#include "WebAddress.h"

#include <climits>
#include <cstddef>

#include "corvella/Language.h"
#include "corvella/Web.h"
#include "foundation/ExportGuard.h"

#ifndef CORVELLA_WEB_HOST
#error "CORVELLA_WEB_HOST (the vendor's web site host) must be defined by the build"
#endif

namespace {

// Written as explicit ranges because isalnum depends on the locale.
bool StaysAsItIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_';
}

}  // namespace

CStr WebBaseAddress() { return CStr("http://" CORVELLA_WEB_HOST); }

CStr UrlEncode(const char* text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  if (text == nullptr) return CStr("");
  std::size_t length = 0;
  // Measures first so that the buffer fits exactly: "a b" needs 1 + 3 + 1 = 5 characters.
  for (const char* p = text; *p != '\0'; ++p) length += StaysAsItIs(static_cast<unsigned char>(*p)) ? 1 : 3;
  // GetBuffer takes an int, so a longer result is given up as empty text before the cast.
  if (length > static_cast<std::size_t>(INT_MAX)) return CStr("");
  CStr encoded;
  char* out = encoded.GetBuffer(static_cast<int>(length));
  if (out == nullptr) return CStr("");
  for (const char* p = text; *p != '\0'; ++p) {
    // Unsigned, so that c >> 4 stays within 0 to 15: byte 0xE9 gives "%E9".
    const auto c = static_cast<unsigned char>(*p);
    if (StaysAsItIs(c)) {
      *out++ = static_cast<char>(c);
    } else {
      *out++ = '%';
      *out++ = kHexDigits[c >> 4];
      *out++ = kHexDigits[c & 0x0F];
    }
  }
  *out = '\0';
  encoded.ReleaseBuffer();
  return encoded;
}

CStr BuildURL(const char* base, const CStrList* list) {
  CStr address(base != nullptr ? base : "");
  if (list == nullptr || list->GetCount() == 0 || list->GetCount() % 2 != 0) return address;
  for (int i = 0; i < list->GetCount(); i += 2) {
    address.Append(i == 0 ? "?" : "&");
    address.Append(UrlEncode(list->GetAt(i)));
    address.Append("=");
    address.Append(UrlEncode(list->GetAt(i + 1)));
  }
  return address;
}

CStr Corvella_GetURL(const char* productId, const char* area, const char* channel) {
  return CallGuarded(CStr(""), [&] {
    const CStr language = LanguageCode(GetCurrentLanguage());
    CStrList query;
    // A null entry is added as empty text, not skipped: a gap would shift the later names and
    // values and leave an odd count, for which BuildURL drops the whole query.
    for (const char* entry : {"language", static_cast<const char*>(language), "product", productId, "channel",
                              channel, "area", area})
      query.Add(CStr(entry != nullptr ? entry : ""));
    return BuildURL(WebBaseAddress(), &query);
  });
}

// The text encodings registry files are found in, between them and the stored form (UTF-8).
//
// Stored text is a byte string that is normally UTF-8. Bytes that are not part of valid UTF-8
// are carried through UTF-16 as the unpaired surrogates U+DC80 to U+DCFF, so that any stored
// string survives an export to UTF-16 and an import unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The bytes as UTF-16 LE (no byte order mark); each byte outside valid UTF-8 becomes its
// escape. Throws std::bad_alloc only.
std::string EncodeUtf16Le(std::string_view bytes);

// UTF-16 LE back to stored bytes, escapes included. False when the input has an odd length or
// an unpaired surrogate other than an escape; *failedAt is then the byte offset of the fault
// in the input and *bytes holds the conversion up to it.
bool DecodeUtf16Le(std::string_view units, std::string* bytes, std::size_t* failedAt);

// Windows-1252 text as UTF-8. The code page's five unassigned bytes (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become the control characters of the same number, as the system's own conversion does.
std::string DecodeWindows1252(std::string_view text);

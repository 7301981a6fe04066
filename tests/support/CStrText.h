// A CStr as a std::string for comparisons in tests; a string without buffer reads "(null)" so
// that it never passes for the empty text.
#pragma once

#include <string>

#include "corvella/CStr.h"

inline std::string Text(const CStr& text) {
  const char* bytes = text;
  return bytes != nullptr ? std::string(bytes) : std::string("(null)");
}

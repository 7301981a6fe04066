// Letter case of ASCII text, as the settings store compares names (and SQLite's NOCASE does):
// only A-Z and a-z are paired; every other byte, UTF-8 included, stands as it is.
#pragma once

#include <string>
#include <string_view>

inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string LoweredAscii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = LowerAscii(c);
  return lowered;
}

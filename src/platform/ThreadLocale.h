// CThreadLocale: the calling thread's locale identifier, in the numbering the language
// functions of the library use (primary language in bits 0-9, sub-language in bits 10-15,
// sort order in bits 16-19: 0x0409 is English (United States), 0x10407 German with
// phone-book sorting).
//
// Each thread starts from the POSIX locale of the process environment (LC_ALL, then
// LC_MESSAGES, then LANG; "C", "POSIX" and unset give 0x0409) and can be moved with Set.
#pragma once

#include <cstdint>

class CThreadLocale {
 public:
  using LCID = std::uint32_t;

  static LCID Get();
  static void Set(LCID locale);
  // The identifier of a POSIX locale name such as "de_AT.UTF-8@euro". A language without
  // a territory takes its default sub-language; an unknown language gives 0x0409.
  static LCID FromPosixName(const char* name);
  // The identifier the environment variables give a new thread.
  static LCID FromEnvironment();
};

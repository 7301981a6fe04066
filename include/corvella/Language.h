// The six languages of the library and the calling thread's language.
//
// Language index: 0 EN, 1 DE, 2 FR, 3 ES, 4 IT, 5 NL. Anything above 5 names no language:
// it reads as English wherever a code or text is needed.
#pragma once

#include <cstdint>

#include "corvella/CStr.h"
#include "corvella/CorvellaExport.h"

// "EN", "DE", "FR", "ES", "IT" or "NL"; "EN" for an index above 5.
CORVELLA_API CStr LanguageCode(std::uint16_t index);
// Index of a code compared without regard to case; 0 for any other text, empty or null.
CORVELLA_API std::uint16_t LanguageFromCode(const char* code);
// Index of the calling thread's locale; every language other than the five below maps to 0.
CORVELLA_API std::uint16_t GetCurrentLanguage();
// Makes index the calling thread's language (for English, variant 1 selects the United
// Kingdom form). Returns 0, or 51 for an index above 5 (nothing changes then).
CORVELLA_API unsigned int SetLanguage(std::uint16_t index, std::uint16_t variant);
// Sets the process's C runtime locale (all categories) to the language's UTF-8 locale when
// the system has one; otherwise nothing changes. Returns 0, or 51 for an index above 5.
CORVELLA_API unsigned int SetRuntimeLocale(std::uint16_t index, std::uint16_t variant);

#include "corvella/Language.h"

#include <clocale>

#include "corvella/Status.h"
#include "foundation/ExportGuard.h"
#include "platform/ThreadLocale.h"

namespace {

struct LanguageRow {
  const char* code;
  CThreadLocale::LCID locale;  // identifier set for the thread
  unsigned primary;            // primary language id mapped to this index
  const char* runtimeLocales[2];  // UTF-8 locale names to try, in order
};

constexpr LanguageRow kLanguages[] = {
    {"EN", 0x0409, 0x09, {"en_US.UTF-8", "en_US.utf8"}},
    {"DE", 0x10407, 0x07, {"de_DE.UTF-8", "de_DE.utf8"}},
    {"FR", 0x040C, 0x0C, {"fr_FR.UTF-8", "fr_FR.utf8"}},
    {"ES", 0x0C0A, 0x0A, {"es_ES.UTF-8", "es_ES.utf8"}},
    {"IT", 0x0410, 0x10, {"it_IT.UTF-8", "it_IT.utf8"}},
    {"NL", 0x0413, 0x13, {"nl_NL.UTF-8", "nl_NL.utf8"}},
};
constexpr std::uint16_t kLanguageCount = 6;

constexpr CThreadLocale::LCID kEnglishUK = 0x0809;
constexpr const char* kEnglishUKLocales[2] = {"en_GB.UTF-8", "en_GB.utf8"};

}  // namespace

CStr LanguageCode(std::uint16_t index) { return CStr(index < kLanguageCount ? kLanguages[index].code : "EN"); }

std::uint16_t LanguageFromCode(const char* code) {
  for (std::uint16_t i = 0; i < kLanguageCount; ++i)
    if (CompareNoCase(code, kLanguages[i].code) == 0) return i;
  return 0;
}

std::uint16_t GetCurrentLanguage() {
  return CallGuarded(std::uint16_t{0}, [] {
    const unsigned primary = CThreadLocale::Get() & 0x3FF;
    for (std::uint16_t i = 0; i < kLanguageCount; ++i)
      if (kLanguages[i].primary == primary) return i;
    return std::uint16_t{0};
  });
}

unsigned int SetLanguage(std::uint16_t index, std::uint16_t variant) {
  if (index >= kLanguageCount) return RESULT_OUT_OF_RANGE;
  CThreadLocale::Set(index == 0 && variant == 1 ? kEnglishUK : kLanguages[index].locale);
  return RESULT_OK;
}

unsigned int SetRuntimeLocale(std::uint16_t index, std::uint16_t variant) {
  if (index >= kLanguageCount) return RESULT_OUT_OF_RANGE;
  const char* const* names = index == 0 && variant == 1 ? kEnglishUKLocales : kLanguages[index].runtimeLocales;
  for (int i = 0; i < 2; ++i)
    if (std::setlocale(LC_ALL, names[i]) != nullptr) break;
  return RESULT_OK;
}

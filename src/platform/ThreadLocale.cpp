/*
 * Works out a numeric locale identifier for the calling thread and remembers it. The first Get on
 * a thread takes the first non-empty locale variable of the environment, turns it into an
 * identifier through two lookup tables and stores the result in thread-local state; later calls
 * return the stored value. Set fills the same state, so a thread that calls it first does not
 * consult the environment in Get. Names that match nothing end at 0x0409 rather than in an error.
 */
#include "platform/ThreadLocale.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr CThreadLocale::LCID kEnglishUS = 0x0409;

struct LanguageId {
  const char* code;  // ISO 639-1
  unsigned primary;
};

// Primary language identifiers of the common desktop languages.
constexpr LanguageId kLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06},
    {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C},
    {"he", 0x0D}, {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
    {"nl", 0x13}, {"nb", 0x14}, {"nn", 0x14}, {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16},
    {"rm", 0x17}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A}, {"sr", 0x1A}, {"bs", 0x1A},
    {"sk", 0x1B}, {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F}, {"ur", 0x20},
    {"id", 0x21}, {"uk", 0x22}, {"be", 0x23}, {"sl", 0x24}, {"et", 0x25}, {"lv", 0x26},
    {"lt", 0x27}, {"fa", 0x29}, {"vi", 0x2A}, {"hy", 0x2B}, {"az", 0x2C}, {"eu", 0x2D},
    {"mk", 0x2F}, {"af", 0x36}, {"ka", 0x37}, {"fo", 0x38}, {"hi", 0x39}, {"mt", 0x3A},
    {"ga", 0x3C}, {"ms", 0x3E}, {"kk", 0x3F}, {"sw", 0x41}, {"uz", 0x43}, {"bn", 0x45},
    {"pa", 0x46}, {"gu", 0x47}, {"ta", 0x49}, {"te", 0x4A}, {"kn", 0x4B}, {"ml", 0x4C},
    {"mr", 0x4E}, {"mn", 0x50}, {"cy", 0x52}, {"km", 0x53}, {"gl", 0x56}, {"ne", 0x61},
    {"fy", 0x62}, {"ps", 0x63}, {"fil", 0x64}, {"tl", 0x64}, {"lb", 0x6E},
};

// A row applies only when language and country both match: "CH" gives 2 under German (0x07) but 4
// under French (0x0C).
struct Territory {
  unsigned primary;
  const char* country;  // ISO 3166-1
  unsigned sublanguage;
};

// Sub-languages by territory, where they differ from the default (1).
constexpr Territory kTerritories[] = {
    {0x07, "CH", 2}, {0x07, "AT", 3}, {0x07, "LU", 4}, {0x07, "LI", 5},
    {0x09, "GB", 2}, {0x09, "AU", 3}, {0x09, "CA", 4}, {0x09, "NZ", 5}, {0x09, "IE", 6},
    {0x09, "ZA", 7}, {0x09, "JM", 8}, {0x09, "BZ", 10}, {0x09, "TT", 11}, {0x09, "ZW", 12},
    {0x09, "PH", 13}, {0x09, "IN", 16}, {0x09, "MY", 17}, {0x09, "SG", 18},
    {0x0A, "ES", 3}, {0x0A, "MX", 2}, {0x0A, "GT", 4}, {0x0A, "CR", 5}, {0x0A, "PA", 6},
    {0x0A, "DO", 7}, {0x0A, "VE", 8}, {0x0A, "CO", 9}, {0x0A, "PE", 10}, {0x0A, "AR", 11},
    {0x0A, "EC", 12}, {0x0A, "CL", 13}, {0x0A, "UY", 14}, {0x0A, "PY", 15}, {0x0A, "BO", 16},
    {0x0A, "SV", 17}, {0x0A, "HN", 18}, {0x0A, "NI", 19}, {0x0A, "PR", 20}, {0x0A, "US", 21},
    {0x0C, "BE", 2}, {0x0C, "CA", 3}, {0x0C, "CH", 4}, {0x0C, "LU", 5}, {0x0C, "MC", 6},
    {0x10, "CH", 2}, {0x13, "BE", 2}, {0x16, "PT", 2}, {0x1D, "FI", 2},
    {0x04, "TW", 1}, {0x04, "CN", 2}, {0x04, "HK", 3}, {0x04, "SG", 4}, {0x04, "MO", 5},
};

unsigned DefaultSublanguage(unsigned primary) {
  // Spanish defaults to the modern sort of Spain; Chinese to the simplified script.
  if (primary == 0x0A) return 3;
  if (primary == 0x04) return 2;
  return 1;
}

// Kept apart from t_locale because that starts as 0x0409, which is also a legitimate result, so
// the value alone could not show whether the environment has been read.
thread_local bool t_initialised = false;
thread_local CThreadLocale::LCID t_locale = kEnglishUS;

}  // namespace

// For "de_AT.UTF-8@euro" the text is cut to "de_AT"; "de" gives primary 0x07, "AT" changes the
// sub-language from 1 to 3, and (3 << 10) | 0x07 is 0x0C07. Matching is exact and case-sensitive.
CThreadLocale::LCID CThreadLocale::FromPosixName(const char* name) {
  if (name == nullptr || *name == '\0') return kEnglishUS;
  // Read in place, without copies: a thread's first question for its language must be answered
  // even when no memory can be had.
  const std::string_view text(name, std::strcspn(name, ".@"));
  if (text == "C" || text == "POSIX") return kEnglishUS;
  const std::size_t underscore = text.find('_');
  const std::string_view language = text.substr(0, underscore);
  // Without the npos test, npos + 1 would wrap to 0 and country would be the whole name. An empty
  // country matches no territory, so the default sub-language stands.
  const std::string_view country = underscore == std::string_view::npos ? std::string_view() : text.substr(underscore + 1);
  for (const auto& entry : kLanguages) {
    if (language != entry.code) continue;
    unsigned sub = DefaultSublanguage(entry.primary);
    for (const auto& territory : kTerritories)
      if (territory.primary == entry.primary && country == territory.country) sub = territory.sublanguage;
    return (sub << 10) | entry.primary;
  }
  return kEnglishUS;
}

CThreadLocale::LCID CThreadLocale::FromEnvironment() {
  // The first non-empty variable decides even when its language is unknown: LC_ALL=xx with
  // LANG=de_DE gives 0x0409, not German.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return FromPosixName(value);
  }
  return kEnglishUS;
}

CThreadLocale::LCID CThreadLocale::Get() {
  if (!t_initialised) {
    t_locale = FromEnvironment();
    t_initialised = true;
  }
  return t_locale;
}

void CThreadLocale::Set(LCID locale) {
  t_locale = locale;
  // Keeps the next Get from replacing this value with the environment's.
  t_initialised = true;
}

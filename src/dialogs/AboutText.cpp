#include "AboutText.h"

#include <initializer_list>

#include "corvella/ProductInfo.h"
#include "corvella/Resources.h"
#include "corvella/Status.h"
#include "corvella/Web.h"

namespace {

constexpr int kStringRights = 9012;
constexpr int kStringVersion = 9026;
constexpr char kParagraph[] = "\n\n";
constexpr char kLine[] = "\n";
constexpr char kPlaceholder[] = "%s";

// The title, then each further line that is not empty, joined by separator.
CStr JoinLines(const CStr& title, std::initializer_list<const CStr*> lines, const char* separator) {
  CStr joined = title;
  for (const CStr* line : lines) {
    if (line->IsEmpty()) continue;
    joined.Append(separator);
    joined.Append(*line);
  }
  return joined;
}

}  // namespace

CStr AboutVersionLine(const char* version) {
  if (version == nullptr || *version == '\0') return CStr("");
  // The format comes from the library's own texts, whose placeholders the build checks.
  return StrFormat(Corvella_LoadString(kStringVersion), version);
}

CStr AboutRightsLine(const char* years, bool singleBreaks) {
  CStr format = Corvella_LoadString(kStringRights);
  if (singleBreaks) format.Replace(kParagraph, kLine);
  const bool noYears = years == nullptr || *years == '\0';
  if (noYears) {
    // "© %s Corvella" would read "©  Corvella": one of the blanks around the years goes.
    const int at = format.Find(kPlaceholder);
    if (at > 0 && format[at - 1] == ' ' && format[at + 2] == ' ') format = format.Left(at) + format.Mid(at + 3);
  }
  // The notice's second placeholder stays empty: the title and the version stand above it.
  return StrFormat(format, noYears ? "" : years, "");
}

CStr UnknownProductAboutMessage(const char* productId) {
  return StrFormat("About screen required for unknown product %s.", productId != nullptr ? productId : "");
}

std::optional<AboutContent> ComposeAbout(const char* productId) {
  _PRODUCTINFO info;
  // An unknown product gets the default record too: only the status tells them apart.
  if (Corvella_GetProductInfo(productId, &info) != RESULT_OK) return std::nullopt;
  AboutContent content;
  content.skinned = info.strProductID == kSkinnedAboutProduct;
  content.webAddress = Corvella_GetURL(info.strProductID, "", "");
  content.webCaption = info.strWebSite;
  content.showDiagnostics = info.dwDiagnostics != 0 ? 1 : 0;
  const CStr version = AboutVersionLine(info.strVersion);
  const CStr rights = AboutRightsLine(info.strYears, content.skinned);
  if (content.skinned) {
    content.heading = JoinLines(info.strTitle, {&version}, kLine);
    content.body = rights;
  } else {
    content.text = JoinLines(info.strTitle, {&version, &rights}, kParagraph);
  }
  return content;
}

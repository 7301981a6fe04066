// What the About box of a product says: composed from the product table and the string table
// in the calling thread's language. The About dialogs only display it.
#pragma once

#include <optional>

#include "corvella/CStr.h"

// The product whose About box is the skinned one, with a heading and a body.
inline constexpr char kSkinnedAboutProduct[] = "BSU6";

struct AboutContent {
  // The skinned box (heading and body) instead of the plain one (text).
  bool skinned = false;
  // Plain box: the title, the version line and the rights line, separated by empty lines.
  CStr text{""};
  // Skinned box: the title over the version line, and the rights line.
  CStr heading{""};
  CStr body{""};
  // The product's page on the vendor's web site, and the web button's caption: the product's
  // web site host, empty for a product that shows no web button.
  CStr webAddress{""};
  CStr webCaption{""};
  // The product's diagnostics flag: 1 offers the diagnostics button.
  int showDiagnostics = 0;
};

// The About box of productId (null counts as empty); nothing for a product not in the table.
// The title is taken as it is: the boxes show their texts plainly, so an "&" shows as one.
std::optional<AboutContent> ComposeAbout(const char* productId);

// "Version 6.0" in the thread's language; the empty text for an empty version, which would
// otherwise show the word alone.
CStr AboutVersionLine(const char* version);
// The rights notice with the years of publication. singleBreaks: every empty line of the notice
// becomes a plain line break (the skinned box has little room). With no years, the blank that
// stood before them goes with them.
CStr AboutRightsLine(const char* years, bool singleBreaks);
// What the library says when a product asks for the About box of a product it does not know.
CStr UnknownProductAboutMessage(const char* productId);

// ViewerTexts: the help viewer's own texts (buttons, menus, messages) in the six languages of
// the library. The viewer speaks the language of the help file it shows, named by the file's
// language suffix ("BSU6de.chm" is German), else the language of the desktop.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <cstdint>

enum class ViewerTextId {
  Title,              // the window's title when it shows no help file
  CannotOpen,         // %1: the file's path
  Damaged,            // %1: the file's path
  PageNotFoundTitle,  // heading of the page shown for a missing page
  PageNotFound,       // %1: the page's address
  Contents,
  Back,
  Forward,
  Home,
  FileMenu,
  Print,
  Close,
  EditMenu,
  Copy,
  Find,
  FindNext,
  FindPrevious,
  ViewMenu,
  ZoomIn,
  ZoomOut,
  ActualSize,
  GoMenu,
  FindLabel,   // label before the find bar's field
  NotFound,    // the find bar's note when the text is not on the page
  CloseFindBar,
  IndexTab,
  SearchTab,
  KeywordLabel,  // label above the Index tab's filter field
  NoKeywords,  // the filter keeps no keyword
  EmptyIndex,  // the file's keyword index holds no keyword
  ChooserTitle,  // the chooser of a keyword's pages
  ChooserPrompt,  // %1: the keyword
  OpenTopic,
  CancelChoice,
  SearchLabel,  // label above the search field
  SearchButton,
  BuildingSearch,  // while the search index is built
  NoResults,  // the search found no page
  ResultCount,  // %1: how many pages the search found
  NoWords,  // the query holds no word
  LoadingIndex,  // while the keyword index is read
  Count  // not a text: the number of texts
};

constexpr std::uint16_t kViewerLanguageCount = 6;

// The language index (0 EN, 1 DE, 2 FR, 3 ES, 4 IT, 5 NL) the help file's name ends in before
// its ".chm" (any case: "TESTde.chm", "BSU6EN.CHM"); -1 when the name ends in no language code.
int HelpFileLanguage(const QByteArray& path);

// The language the viewer speaks for that help file: the file's, else the calling thread's
// language (the desktop's).
std::uint16_t ViewerLanguageFor(const QByteArray& path);

// The viewer's language: set once for the process by the window from the file it opens;
// until then the calling thread's language (the desktop's).
std::uint16_t ViewerLanguage();
void SetViewerLanguage(std::uint16_t language);

// The text in the viewer's language; in a given language (English for an index above 5).
QString ViewerText(ViewerTextId id);
QString ViewerText(std::uint16_t language, ViewerTextId id);

// The locale of the viewer's language, for numbers in its texts.
QLocale ViewerLocale();

// The texts of the help viewer's Index and Search tabs in the library's six languages.
#pragma once

#include <QString>

enum class HelpPaneText {
  kIndexTab,        // the Index tab's title
  kSearchTab,       // the Search tab's title
  kKeywordLabel,    // above the index's filter field
  kNoKeywords,      // the filter keeps no keyword
  kEmptyIndex,      // the file's keyword index holds no keyword
  kChooserTitle,    // the chooser of a keyword's pages: its title
  kChooserPrompt,   // ... its question; %1 the keyword
  kOpen,            // ... its button that opens the page chosen
  kCancel,          // ... its button that opens none
  kSearchLabel,     // above the search field
  kSearchButton,    // the button that searches
  kBuilding,        // while the search index is built
  kNoResults,       // the search found no page
  kResultCount,     // how many pages the search found; %1 the number
  kNoWords,         // the query holds no word
  kLoadingIndex,    // while the keyword index is read
};

// The text in the language of code ("en", "de", "fr", "es", "it", "nl", compared without regard
// to case); English for any other code.
QString HelpPaneString(HelpPaneText text, const QString& code);

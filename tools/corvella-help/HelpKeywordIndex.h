// The keyword index of a compiled HTML help file: its .hhk sitemap, read into the list the
// viewer's Index tab shows, and the filter the tab applies as the user types.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <vector>

// One page a keyword leads to.
struct KeywordPage {
  QString title;  // the page's title as the index names it; empty when it names none
  QString local;  // the page inside the help file, perhaps with a place ("page.htm#part")
};

// One keyword; a keyword nested under another (a sub-keyword) follows it with a greater depth.
struct KeywordEntry {
  QString keyword;
  int depth = 0;  // 0 for a top-level keyword; at most kMaxKeywordDepth
  std::vector<KeywordPage> pages;
};

constexpr int kMaxKeywordDepth = 8;

// The keywords of a .hhk sitemap in the order of the file: each <OBJECT type="text/sitemap">
// whose first "Name" parameter is its keyword; each further "Name" titles the "Local" that
// follows it. Nested <UL> lists give the depth (deeper lists stay at the deepest level). Entries
// without a keyword are left out; one without pages stays (a heading for its sub-keywords).
// With stop, it ends early once stop holds (what it returns then is incomplete).
std::vector<KeywordEntry> ParseKeywordIndex(const QByteArray& bytes, const std::atomic<bool>* stop = nullptr);

// The positions of the entries the filter text keeps: those whose keyword holds the text,
// compared without regard to case, and the sub-keywords of a kept entry with it, so that each
// stays beside the heading that gives it its sense. All of them for empty text.
std::vector<int> FilterKeywords(const std::vector<KeywordEntry>& entries, const QString& text);

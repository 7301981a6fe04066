// The help viewer's readers behind its Index and Search tabs, on arbitrary bytes: the keyword
// index (a .hhk sitemap) and the text and words of a page. Besides not crashing, every keyword
// has a name and a depth within the reader's limit, every word lies inside its text, words come
// in order without overlapping, and a page found by a word of its own text.
#include <cstddef>
#include <cstdint>

#include "CHelpSearchIndex.h"
#include "HelpFileFormat.h"
#include "HelpKeywordIndex.h"
#include "HelpPageWords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const KeywordEntry& entry : ParseKeywordIndex(bytes)) {
    if (entry.keyword.isEmpty() || entry.depth < 0 || entry.depth > kMaxKeywordDepth) __builtin_trap();
    for (const KeywordPage& page : entry.pages) {
      if (page.local.isEmpty()) __builtin_trap();
    }
  }
  const HelpPageText page = ExtractPageText(DecodeHelpText(bytes));
  qsizetype end = 0;
  QString first;
  ForEachWord(page.text, [&](qsizetype start, qsizetype length) {
    if (start < end || length <= 0 || start + length > page.text.size()) __builtin_trap();
    if (first.isEmpty()) first = page.text.mid(start, length);
    end = start + length;
  });
  CHelpSearchIndex index;
  index.AddPage(QStringLiteral("/page.htm"), page.title, page.text);
  if (!first.isEmpty() && index.Find(first).size() != 1) __builtin_trap();
  return 0;
}

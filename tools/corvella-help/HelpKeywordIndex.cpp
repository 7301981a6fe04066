/*
 * Builds a flat keyword list from a sitemap's tags and filters it by position. Nesting survives
 * only as a depth number, so the filter relies on the entries keeping their file order.
 */
#include "HelpKeywordIndex.h"

#include "HelpFileFormat.h"

std::vector<KeywordEntry> ParseKeywordIndex(const QByteArray& bytes, const std::atomic<bool>* stop) {
  std::vector<KeywordEntry> entries;
  int lists = 0;
  bool inEntry = false;
  bool named = false;
  QString title;
  KeywordEntry entry;
  ForEachSitemapTag(DecodeHelpText(bytes), [&](const SitemapTag& tag) {
    if (tag.name == QStringLiteral("ul")) {
      lists = tag.closing ? std::max(0, lists - 1) : lists + 1;
    } else if (tag.name == QStringLiteral("object")) {
      if (!tag.closing) {
        inEntry = tag.attributes.value(QStringLiteral("type")).compare(QStringLiteral("text/sitemap"),
                                                                       Qt::CaseInsensitive) == 0;
        entry = KeywordEntry();
        // A keyword in the first <ul> gets depth 0 and one in the next inner list depth 1; one
        // outside any list would get -1 and is raised to 0.
        entry.depth = std::clamp(lists - 1, 0, kMaxKeywordDepth);
        named = false;
        title.clear();
      } else if (inEntry) {
        if (!entry.keyword.isEmpty()) entries.push_back(std::move(entry));
        entry = KeywordEntry();
        inEntry = false;
      }
    } else if (tag.name == QStringLiteral("param") && inEntry) {
      const QString name = tag.attributes.value(QStringLiteral("name")).toLower();
      const QString value = tag.attributes.value(QStringLiteral("value")).trimmed();
      if (name == QStringLiteral("name")) {
        // The flag, not an empty keyword, marks the first "Name" as seen: if that one is blank,
        // the next is still a title.
        if (!named) {
          entry.keyword = value;
          named = true;
        } else {
          title = value;
        }
      } else if (name == QStringLiteral("local") && !value.isEmpty()) {
        entry.pages.push_back(KeywordPage{title, value});
        // A title serves one page, so a following "Local" without its own "Name" has none.
        title.clear();
      }
    }
  }, stop);
  return entries;
}

std::vector<int> FilterKeywords(const std::vector<KeywordEntry>& entries, const QString& text) {
  std::vector<int> kept;
  const QString wanted = text.trimmed();
  // The depth of the kept entry whose sub-keywords come along; -1 for none.
  int keptDepth = -1;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const KeywordEntry& entry = entries[static_cast<std::size_t>(i)];
    // With depths 0, 1, 1, 0 and a match on the first entry alone, positions 0, 1 and 2 are kept.
    if (keptDepth >= 0 && entry.depth > keptDepth) {
      kept.push_back(i);
      continue;
    }
    keptDepth = -1;
    if (wanted.isEmpty() || entry.keyword.contains(wanted, Qt::CaseInsensitive)) {
      kept.push_back(i);
      keptDepth = entry.depth;
    }
  }
  return kept;
}

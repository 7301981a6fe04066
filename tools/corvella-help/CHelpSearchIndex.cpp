/*
 * Builds an inverted index, from each word to the pages that hold it, and answers queries by
 * intersecting those page lists. Build reads the pages of an open help file one after another and
 * passes their text to AddPage, which files every word under its search form. Page numbers are
 * positions in m_pages, so they rise as pages are added, and both AddPage and the merge in Find
 * rely on that order.
 */
#include "CHelpSearchIndex.h"

#include <algorithm>

#include "CChmFile.h"
#include "HelpFileFormat.h"
#include "HelpPageWords.h"

void CHelpSearchIndex::AddPage(const QString& page, const QString& title, const QString& text) {
  const auto number = static_cast<std::uint32_t>(m_pages.size());
  m_pages.push_back(Page{page, title.isEmpty() ? page : title});
  ForEachWord(text, [&](qsizetype start, qsizetype length) {
    std::vector<Posting>& postings = m_words[SearchForm(QStringView(text).mid(start, length))];
    // Only the last posting can belong to the page being added. A text "disk full disk" leaves one
    // posting for "disk" with a count of 2.
    if (!postings.empty() && postings.back().page == number) {
      ++postings.back().count;
    } else {
      postings.push_back(Posting{number, 1});
    }
  });
}

std::vector<CHelpSearchIndex::Result> CHelpSearchIndex::Find(const QString& query) const {
  QStringList words = SearchWords(query);
  // A word typed twice would otherwise be merged with itself and its hits counted double.
  words.removeDuplicates();
  if (words.isEmpty()) return {};
  // Hits per page over the words so far; a page drops out at the first word it lacks.
  std::vector<Posting> matches;
  for (qsizetype i = 0; i < words.size(); ++i) {
    const auto found = m_words.constFind(words[i]);
    if (found == m_words.constEnd()) return {};
    if (i == 0) {
      matches = *found;
      continue;
    }
    std::vector<Posting> both;
    // Both lists rise by page number, so one forward pass is enough: pages 1, 4, 7 against 2, 4, 9
    // leave page 4 with its two counts added.
    auto other = found->begin();
    for (const Posting& match : matches) {
      while (other != found->end() && other->page < match.page) ++other;
      if (other != found->end() && other->page == match.page) both.push_back(Posting{match.page, match.count + other->count});
    }
    matches = std::move(both);
  }
  std::vector<Result> results;
  results.reserve(matches.size());
  for (const Posting& match : matches) {
    const Page& page = m_pages[match.page];
    results.push_back(Result{page.page, page.title, static_cast<int>(match.count)});
  }
  // Stable, so pages equal in hits and title stay in the order they were added.
  std::stable_sort(results.begin(), results.end(), [](const Result& a, const Result& b) {
    if (a.hits != b.hits) return a.hits > b.hits;
    return a.title.localeAwareCompare(b.title) < 0;
  });
  return results;
}

std::optional<CHelpSearchIndex> CHelpSearchIndex::Build(const CChmFile& file, const std::atomic<bool>& cancel,
                                                        const std::function<void(int done, int total)>& progress) {
  const QStringList pages = file.HtmlPages();
  const int total = static_cast<int>(pages.size());
  CHelpSearchIndex index;
  // Reported about a hundred times in all, so that a large file does not flood the receiver.
  const int step = std::max(1, total / 100);
  for (int i = 0; i < total; ++i) {
    if (cancel.load(std::memory_order_relaxed)) return std::nullopt;
    // With 250 pages step is 2, which gives 125 reports here and one after the loop. The minimum
    // of 1 keeps the remainder defined below 100 pages.
    if (i % step == 0) progress(i, total);
    const auto bytes = file.Read(pages[i]);
    // A page that cannot be read is left out, so a page's number in the index may be lower than i.
    if (!bytes) continue;
    const HelpPageText page = ExtractPageText(DecodeHelpText(*bytes));
    index.AddPage(pages[i], page.title, page.text);
  }
  if (cancel.load(std::memory_order_relaxed)) return std::nullopt;
  progress(total, total);
  return index;
}

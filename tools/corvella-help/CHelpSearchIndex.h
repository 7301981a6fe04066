// CHelpSearchIndex: the full-text index of a help file's pages the viewer's Search tab looks
// words up in: for each word, the pages that hold it and how often.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CChmFile;

class CHelpSearchIndex {
 public:
  // One page found.
  struct Result {
    QString page;   // path inside the help file ("/setup.htm")
    QString title;  // the page's title; its path when it names none
    int hits = 0;   // how often the words of the query stand in it
  };

  // Adds a page with its title and text (see ExtractPageText).
  void AddPage(const QString& page, const QString& title, const QString& text);

  // The pages that hold every word of query (see SearchWords), most hits first, then by title.
  // Nothing for a query without words.
  std::vector<Result> Find(const QString& query) const;

  std::size_t PageCount() const { return m_pages.size(); }

  // The index of every HTML page of file, read in the order of its directory. progress is
  // told (pages read, pages in all) now and then; cancel is looked at between pages, and once
  // it holds nothing is returned.
  static std::optional<CHelpSearchIndex> Build(const CChmFile& file, const std::atomic<bool>& cancel,
                                               const std::function<void(int done, int total)>& progress);

 private:
  struct Page {
    QString page;
    QString title;
  };
  struct Posting {
    std::uint32_t page;
    std::uint32_t count;
  };

  std::vector<Page> m_pages;
  // Postings of a word are in the order of the pages.
  QHash<QString, std::vector<Posting>> m_words;
};

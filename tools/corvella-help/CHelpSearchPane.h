// CHelpSearchPane: the help viewer's Search tab: finds the pages of the help file that hold
// every word typed and lists them by title; Enter or a click opens one with its hits marked.
// The pages are indexed the first time the tab shows, on a thread of the pane's own that reads
// the file through a handle of its own; the pane shows the progress, and going (the window
// closing) stops the thread and waits for it.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>

class CHelpSearchIndex;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTextEdit;

class CHelpSearchPane : public QWidget {
  Q_OBJECT

 public:
  // path: the help file to search; which names it in the pages' addresses
  // (CHelpBrowser::kBook). Its texts are in the viewer's language (ViewerTexts.h).
  CHelpSearchPane(const QByteArray& path, const char* which, QWidget* parent = nullptr);
  ~CHelpSearchPane() override;

  QLineEdit* QueryField() const { return m_query; }
  QListWidget* ResultList() const { return m_results; }
  QProgressBar* Progress() const { return m_progress; }
  // True while the pages are being indexed.
  bool IsIndexing() const { return m_builder.joinable() && m_index == nullptr; }
  bool IsIndexReady() const { return m_index != nullptr; }

  // Starts indexing the pages unless that has begun.
  void StartIndexing();

  // Marks each word of view's text whose search form is among forms (see SearchForm), and
  // shows the first; returns how many it marked. What was marked before is unmarked.
  static int MarkHits(QTextEdit& view, const QStringList& forms);

 signals:
  // The user chose a page found; words are the search forms of the query's words.
  void pageRequested(const QUrl& page, const QStringList& words);
  // The index is ready (and a search asked for before has run).
  void indexReady();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Search();
  void Indexed(std::shared_ptr<CHelpSearchIndex> index);
  void OpenResult(int row);

  QByteArray m_path;
  const char* m_which;
  QLineEdit* m_query;
  QPushButton* m_search;
  QProgressBar* m_progress;
  QLabel* m_status;
  QListWidget* m_results;
  std::shared_ptr<CHelpSearchIndex> m_index;
  // The words of the search shown.
  QStringList m_words;
  // A search asked for while the index was built; run once it is there.
  bool m_searchPending = false;
  std::atomic<bool> m_cancel{false};
  // Last, so that it is the first to go should the destructor not have stopped it.
  std::thread m_builder;
};

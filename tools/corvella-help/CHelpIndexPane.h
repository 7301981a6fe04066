// CHelpIndexPane: the help viewer's Index tab: the keywords of the help file's keyword index
// under a field that filters them as the user types. Enter or a click opens the keyword's page;
// a keyword with several pages asks which one (CHelpTopicChooser). The index is read when the
// tab is first shown, on a thread of the pane's own that reads the file through a handle of its
// own, so that it never holds up the first page nor the window; going (the window closing)
// stops the thread and waits for it.
#pragma once

#include <QUrl>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "HelpKeywordIndex.h"

class CChmFile;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QStringListModel;

class CHelpIndexPane : public QWidget {
  Q_OBJECT

 public:
  // file is the help file whose index the pane shows; it stays the caller's and must outlive the
  // pane. which names it in the pages' addresses (CHelpBrowser::kBook). Its texts are in the
  // viewer's language (ViewerTexts.h).
  CHelpIndexPane(const CChmFile& file, const char* which, QWidget* parent = nullptr);
  ~CHelpIndexPane() override;

  QLineEdit* FilterField() const { return m_filter; }
  QListView* KeywordList() const { return m_list; }
  // True once the index has been read (and the list shows it).
  bool IsLoaded() const { return m_loaded; }

  // Starts reading the index unless that has begun.
  void Load();

 signals:
  // The user chose a keyword's page.
  void pageRequested(const QUrl& page);
  // The index has been read.
  void loaded();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Loaded(std::shared_ptr<std::vector<KeywordEntry>> entries);
  void ApplyFilter();
  void OpenEntry(int row);
  // The title the chooser shows for a page of the keyword.
  QString PageTitle(const KeywordPage& page) const;
  QUrl PageUrl(const QString& local) const;

  const CChmFile& m_file;
  const char* m_which;
  bool m_loaded = false;
  std::vector<KeywordEntry> m_entries;
  // The entry of each row of the list.
  std::vector<int> m_rows;
  QLineEdit* m_filter;
  QListView* m_list;
  QStringListModel* m_model;
  // The list, or the message in its place when it has nothing to show.
  QLabel* m_message;
  QStackedWidget* m_stack;
  std::atomic<bool> m_cancel{false};
  // Last, so that it is the first to go should the destructor not have stopped it.
  std::thread m_loader;
};

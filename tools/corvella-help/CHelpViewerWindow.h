// CHelpViewerWindow: the help viewer's window, the table of contents, the keyword index and the
// full-text search in tabs beside the page, with Back, Forward and Home. Its texts come from the
// library's string table in the language of the user's locale, those of the Index and Search
// tabs from their own table (HelpPaneTexts) in the same language.
#pragma once

#include <QMainWindow>
#include <QUrl>
#include <memory>
#include <vector>

#include "HelpArgument.h"
#include "HelpFileFormat.h"

class CChmFile;
class CHelpBrowser;
class CHelpIndexPane;
class CHelpSearchPane;
class QAction;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// How the window is built.
struct HelpViewerOptions {
  // The Index and Search tabs (off only to measure what they cost).
  bool indexAndSearch = true;
};

class CHelpViewerWindow : public QMainWindow {
 public:
  // Opens what the viewer's argument names (see ParseHelpArgument). A help file that cannot be
  // opened is no error: the window says so instead of showing a page.
  explicit CHelpViewerWindow(const QByteArray& argument, QWidget* parent = nullptr,
                             const HelpViewerOptions& options = {});
  ~CHelpViewerWindow() override;

  // False when the help file could not be opened.
  bool HasHelpFile() const { return m_book != nullptr; }
  CHelpBrowser* Browser() const { return m_browser; }
  QTreeWidget* ContentsTree() const { return m_contents; }
  QTabWidget* SideTabs() const { return m_side; }
  // The Index tab; null when the help file has no keyword index (or the tab is off).
  CHelpIndexPane* IndexPane() const { return m_index; }
  // The Search tab; null when no help file is open (or the tab is off).
  CHelpSearchPane* SearchPane() const { return m_search; }
  QAction* BackAction() const { return m_back; }
  QAction* ForwardAction() const { return m_forward; }
  QAction* HomeAction() const { return m_home; }

  // The page to open first: the topic in the partner file, else the topic in the help file,
  // else the help file's default page; an empty address when the help file has no page.
  static QUrl StartPage(const CChmFile& book, const CChmFile* partner, const QString& topic);

 private:
  void Open(const HelpTarget& target);
  void ShowMissingFile(const QByteArray& path);
  void AddContents(const std::vector<ContentsEntry>& entries, QTreeWidgetItem* parent);
  // Marks the contents entry of the page shown, when it has one.
  void SelectContentsEntry(const QUrl& page);
  void AddIndexAndSearch();

  std::unique_ptr<CChmFile> m_book;
  std::unique_ptr<CChmFile> m_partner;
  CHelpBrowser* m_browser;
  QTreeWidget* m_contents;
  QTabWidget* m_side;
  CHelpIndexPane* m_index = nullptr;
  CHelpSearchPane* m_search = nullptr;
  HelpViewerOptions m_options;
  QAction* m_back;
  QAction* m_forward;
  QAction* m_home;
};

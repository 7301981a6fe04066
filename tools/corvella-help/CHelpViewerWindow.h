// CHelpViewerWindow: the help viewer's window, the table of contents, the keyword index and the
// full-text search in tabs beside the page, with menus, Back, Forward and Home, a find bar, zoom
// and printing. Its texts are in the language of the help file it opens (see ViewerTexts.h).
#pragma once

#include <QMainWindow>
#include <QUrl>
#include <memory>
#include <vector>

#include "HelpArgument.h"
#include "HelpFileFormat.h"

class CChmFile;
class CHelpBrowser;
class CHelpFindBar;
class CHelpIndexPane;
class CHelpSearchPane;
class QAction;
class QPrinter;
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
  // opened is no error: the window says so instead of showing a page. The viewer's language
  // (SetViewerLanguage) becomes the help file's.
  explicit CHelpViewerWindow(const QByteArray& argument, QWidget* parent = nullptr,
                             const HelpViewerOptions& options = {});
  ~CHelpViewerWindow() override;

  // False when the help file could not be opened.
  bool HasHelpFile() const { return m_book != nullptr; }
  CHelpBrowser* Browser() const { return m_browser; }
  QTreeWidget* ContentsTree() const { return m_contents; }
  CHelpFindBar* FindBar() const { return m_findBar; }
  QTabWidget* SideTabs() const { return m_side; }
  // The Index tab; null when the help file has no keyword index (or the tab is off).
  CHelpIndexPane* IndexPane() const { return m_index; }
  // The Search tab; null when no help file is open (or the tab is off).
  CHelpSearchPane* SearchPane() const { return m_search; }
  QAction* BackAction() const { return m_back; }
  QAction* ForwardAction() const { return m_forward; }
  QAction* HomeAction() const { return m_home; }
  QAction* PrintAction() const { return m_print; }
  QAction* FindAction() const { return m_find; }

  // Prints the page shown on printer: what Print does once the print dialog is accepted.
  void PrintTo(QPrinter& printer) const;

  // The page to open first: the topic in the partner file, else the topic in the help file,
  // else the help file's default page; an empty address when the help file has no page. A
  // topic may name a place inside its page ("page.htm#usage").
  static QUrl StartPage(const CChmFile& book, const CChmFile* partner, const QString& topic);

 private:
  void CreateActions();
  void Open(const HelpTarget& target);
  // The message shown instead of a page; text names the file's path with %1.
  void ShowFileProblem(const QString& text, const QByteArray& path);
  void AddContents(const std::vector<ContentsEntry>& entries, QTreeWidgetItem* parent);
  // Marks the contents entry of the page shown, when it has one.
  void SelectContentsEntry(const QUrl& page);
  void OpenContentsEntry(const QTreeWidgetItem* item);
  void Print();
  void AddIndexAndSearch();

  std::unique_ptr<CChmFile> m_book;
  std::unique_ptr<CChmFile> m_partner;
  CHelpBrowser* m_browser;
  CHelpFindBar* m_findBar;
  QTreeWidget* m_contents;
  QTabWidget* m_side = nullptr;
  CHelpIndexPane* m_index = nullptr;
  CHelpSearchPane* m_search = nullptr;
  HelpViewerOptions m_options;
  QAction* m_back = nullptr;
  QAction* m_forward = nullptr;
  QAction* m_home = nullptr;
  QAction* m_print = nullptr;
  QAction* m_find = nullptr;
  // Set while the window itself moves the contents' selection to the page shown.
  bool m_selectingEntry = false;
};

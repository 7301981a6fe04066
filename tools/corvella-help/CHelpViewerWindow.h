// CHelpViewerWindow: the help viewer's window, the table of contents beside the page, with
// Back, Forward and Home. Its texts come from the library's string table in the language of
// the user's locale.
#pragma once

#include <QMainWindow>
#include <QUrl>
#include <memory>
#include <vector>

#include "HelpArgument.h"
#include "HelpFileFormat.h"

class CChmFile;
class CHelpBrowser;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;

class CHelpViewerWindow : public QMainWindow {
 public:
  // Opens what the viewer's argument names (see ParseHelpArgument). A help file that cannot be
  // opened is no error: the window says so instead of showing a page.
  explicit CHelpViewerWindow(const QByteArray& argument, QWidget* parent = nullptr);
  ~CHelpViewerWindow() override;

  // False when the help file could not be opened.
  bool HasHelpFile() const { return m_book != nullptr; }
  CHelpBrowser* Browser() const { return m_browser; }
  QTreeWidget* ContentsTree() const { return m_contents; }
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

  std::unique_ptr<CChmFile> m_book;
  std::unique_ptr<CChmFile> m_partner;
  CHelpBrowser* m_browser;
  QTreeWidget* m_contents;
  QAction* m_back;
  QAction* m_forward;
  QAction* m_home;
};

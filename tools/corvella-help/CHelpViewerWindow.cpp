/*
 * Puts together the viewer's main window and keeps the page, the side tabs and the open help files
 * in step. The constructor sets the language, creates the actions, lays out the widgets and
 * connects them, and only then calls Open, which loads the help file and its optional partner,
 * fills the tabs and shows the start page. From then on contents, index and search send the
 * browser to a page, and its sourceChanged signal moves the contents selection to match and clears
 * marked hits. m_selectingEntry keeps that answering move from opening a page in turn.
 */
#include "CHelpViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QKeySequence>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "CChmFile.h"
#include "CHelpBrowser.h"
#include "CHelpFindBar.h"
#include "CHelpIndexPane.h"
#include "CHelpSearchPane.h"
#include "ViewerTexts.h"
#include "ViewerTexts.h"

namespace {

// The desktop's icon of that name, else the style's own.
QIcon Icon(const char* themeName, QStyle::StandardPixmap fallback) {
  return QIcon::fromTheme(QLatin1String(themeName), QApplication::style()->standardIcon(fallback));
}

// The page an entry's address names, without the place inside it, for comparing with the page
// shown.
QUrl PageOnly(QUrl url) {
  url.setFragment(QString());
  // Case is ignored too: "/Setup.htm#usage" and "/setup.htm" count as the same page.
  url.setPath(url.path().toLower());
  return url;
}

// A topic's page and the place inside it: "page.htm#usage".
std::pair<QString, QString> SplitPlace(const QString& topic) {
  // The search starts at the second character, so a topic that begins with "#" is not cut there.
  // In "page.htm#usage" the sign is at 8, which gives "page.htm" and "usage".
  const qsizetype hash = topic.indexOf(QLatin1Char('#'), 1);
  return hash > 0 ? std::pair{topic.left(hash), topic.mid(hash + 1)} : std::pair{topic, QString()};
}

}  // namespace

CHelpViewerWindow::CHelpViewerWindow(const QByteArray& argument, QWidget* parent, const HelpViewerOptions& options)
    : QMainWindow(parent),
      m_browser(new CHelpBrowser),
      m_findBar(nullptr),
      m_contents(new QTreeWidget),
      m_side(new QTabWidget),
      m_options(options) {
  const HelpTarget target = ParseHelpArgument(argument);
  // Has to come before the first ViewerText call, as the texts are fetched once, when the widgets
  // and actions are made.
  SetViewerLanguage(ViewerLanguageFor(target.file));
  // CreateActions connects to the find bar and the browser, so both must exist before it runs.
  m_findBar = new CHelpFindBar(m_browser);
  CreateActions();

  m_browser->document()->setDocumentMargin(12);
  m_contents->setHeaderLabel(ViewerText(ViewerTextId::Contents));
  // The tab above says what the tree is.
  m_contents->setHeaderHidden(true);
  m_contents->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_contents->header()->setStretchLastSection(true);
  auto* pageSide = new QWidget;
  auto* pageLayout = new QVBoxLayout(pageSide);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->setSpacing(0);
  pageLayout->addWidget(m_browser, 1);
  pageLayout->addWidget(m_findBar);
  // Escape closes the find bar wherever the focus is on the page's side.
  auto* closeFind = new QShortcut(QKeySequence(Qt::Key_Escape), pageSide, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(closeFind, &QShortcut::activated, m_findBar, [this] {
    if (m_findBar->isVisible()) m_findBar->Close();
  });
  m_side->addTab(m_contents, ViewerText(ViewerTextId::Contents));
  m_side->setDocumentMode(true);
  auto* splitter = new QSplitter;
  splitter->addWidget(m_side);
  splitter->addWidget(pageSide);
  // Only the page side stretches, so a wider window gives its extra width to the page.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({260, 700});
  setCentralWidget(splitter);
  resize(960, 640);

  // m_back and m_forward come from CreateActions, which therefore runs before these connections.
  connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
  connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
  connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& page) { SelectContentsEntry(page); });
  // An entry opens when it is clicked, activated, or chosen with the keys; the tree's current
  // entry also moves when the tree merely gets the focus, but that selects nothing.
  connect(m_contents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { OpenContentsEntry(item); });
  connect(m_contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { OpenContentsEntry(item); });
  connect(m_contents, &QTreeWidget::itemSelectionChanged, this, [this] {
    // Without this, following a link to "page.htm#usage" would select the entry for "page.htm",
    // and that selection would open the page again at its top.
    if (m_selectingEntry) return;
    const QList<QTreeWidgetItem*> selected = m_contents->selectedItems();
    if (!selected.isEmpty()) OpenContentsEntry(selected.first());
  });

  // Comes last because showing the start page emits sourceChanged, which must already be connected
  // for the page's contents entry to be selected.
  Open(target);
}

CHelpViewerWindow::~CHelpViewerWindow() = default;

void CHelpViewerWindow::CreateActions() {
  auto action = [this](ViewerTextId text, std::initializer_list<QKeySequence> keys) {
    auto* created = new QAction(ViewerText(text), this);
    created->setShortcuts(QList<QKeySequence>(keys));
    return created;
  };
  m_back = action(ViewerTextId::Back, {QKeySequence::Back});
  m_back->setIcon(Icon("go-previous", QStyle::SP_ArrowBack));
  m_forward = action(ViewerTextId::Forward, {QKeySequence::Forward});
  m_forward->setIcon(Icon("go-next", QStyle::SP_ArrowForward));
  m_home = action(ViewerTextId::Home, {QKeySequence(Qt::ALT | Qt::Key_Home)});
  m_home->setIcon(Icon("go-home", QStyle::SP_DirHomeIcon));
  m_print = action(ViewerTextId::Print, {QKeySequence::Print});
  m_print->setIcon(Icon("document-print", QStyle::SP_FileIcon));
  QAction* close = action(ViewerTextId::Close, {QKeySequence::Close});
  QAction* copy = action(ViewerTextId::Copy, {QKeySequence::Copy});
  m_find = action(ViewerTextId::Find, {QKeySequence::Find});
  QAction* findNext = action(ViewerTextId::FindNext, {QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_G)});
  QAction* findPrevious = action(ViewerTextId::FindPrevious, {QKeySequence(Qt::SHIFT | Qt::Key_F3),
                                                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)});
  // On keyboards where plus is the shifted equals key, the second shortcut allows zooming in
  // without Shift.
  QAction* zoomIn = action(ViewerTextId::ZoomIn, {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  QAction* zoomOut = action(ViewerTextId::ZoomOut, {QKeySequence::ZoomOut});
  QAction* actualSize = action(ViewerTextId::ActualSize, {QKeySequence(Qt::CTRL | Qt::Key_0)});
  // There is no history yet; the browser's backwardAvailable and forwardAvailable signals switch
  // these two on and off later.
  m_back->setEnabled(false);
  m_forward->setEnabled(false);

  // A shortcut works only once its action belongs to a widget of the window, and the menus provide
  // that for actions that are not on the toolbar.
  QMenu* file = menuBar()->addMenu(ViewerText(ViewerTextId::FileMenu));
  file->addAction(m_print);
  file->addSeparator();
  file->addAction(close);
  QMenu* edit = menuBar()->addMenu(ViewerText(ViewerTextId::EditMenu));
  edit->addAction(copy);
  edit->addSeparator();
  edit->addActions({m_find, findNext, findPrevious});
  QMenu* view = menuBar()->addMenu(ViewerText(ViewerTextId::ViewMenu));
  view->addActions({zoomIn, zoomOut, actualSize});
  QMenu* go = menuBar()->addMenu(ViewerText(ViewerTextId::GoMenu));
  go->addActions({m_back, m_forward, m_home});

  auto* tools = addToolBar(ViewerText(ViewerTextId::Title));
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tools->addActions({m_back, m_forward, m_home});

  connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
  connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
  connect(m_home, &QAction::triggered, this, [this] {
    // Passing neither partner nor topic makes this the help file's default page, even when the
    // window was opened on a topic. m_book is null when the file could not be opened.
    if (m_book != nullptr) m_browser->setSource(StartPage(*m_book, nullptr, QString()));
  });
  connect(m_print, &QAction::triggered, this, [this] { Print(); });
  connect(close, &QAction::triggered, this, &QWidget::close);
  connect(copy, &QAction::triggered, m_browser, &QTextBrowser::copy);
  connect(m_find, &QAction::triggered, m_findBar, &CHelpFindBar::Open);
  // F3 with the bar closed opens it, as there is nothing to find yet.
  connect(findNext, &QAction::triggered, this, [this] {
    // isHidden asks about the bar itself, whereas isVisible would also be false whenever the
    // window is not shown.
    if (m_findBar->isHidden()) m_findBar->Open();
    m_findBar->FindNext();
  });
  connect(findPrevious, &QAction::triggered, this, [this] {
    if (m_findBar->isHidden()) m_findBar->Open();
    m_findBar->FindPrevious();
  });
  connect(zoomIn, &QAction::triggered, m_browser, &CHelpBrowser::ZoomInStep);
  connect(zoomOut, &QAction::triggered, m_browser, &CHelpBrowser::ZoomOutStep);
  connect(actualSize, &QAction::triggered, m_browser, [this] { m_browser->SetZoom(100); });
}

// The place is split off first, because the files are asked for the page alone. A topic found in
// neither file falls through to the default page, and its place is dropped with it.
QUrl CHelpViewerWindow::StartPage(const CChmFile& book, const CChmFile* partner, const QString& topic) {
  const auto [page, place] = SplitPlace(topic);
  if (!page.isEmpty()) {
    QUrl url;
    if (partner != nullptr && partner->Contains(page))
      url = CHelpBrowser::PageUrl(CHelpBrowser::kPartner, page);
    else if (book.Contains(page))
      url = CHelpBrowser::PageUrl(CHelpBrowser::kBook, page);
    if (!url.isEmpty()) {
      if (!place.isEmpty()) url.setFragment(place);
      return url;
    }
  }
  const QString defaultPage = book.DefaultPage();
  return defaultPage.isEmpty() ? QUrl() : CHelpBrowser::PageUrl(CHelpBrowser::kBook, defaultPage);
}

void CHelpViewerWindow::Open(const HelpTarget& target) {
  CChmFile::Failure failure = CChmFile::Failure::Unreadable;
  m_book = CChmFile::Open(target.file, &failure);
  if (m_book == nullptr) {
    ShowFileProblem(ViewerText(failure == CChmFile::Failure::Damaged ? ViewerTextId::Damaged : ViewerTextId::CannotOpen),
                    target.file);
    return;
  }
  if (!target.partner.isEmpty()) {
    // The partner is looked for in the help file's own folder: "/opt/help/main.chm" has its last
    // slash at 9, so left(10) is "/opt/help/". Without a slash the index is -1 and the folder is
    // empty, which leaves the partner's name as it is.
    const qsizetype slash = target.file.lastIndexOf('/');
    // A partner that cannot be opened leaves m_partner null, which StartPage accepts; the help
    // file is then shown alone.
    m_partner = CChmFile::Open(target.file.left(slash + 1) + target.partner);
  }
  const QUrl start = StartPage(*m_book, m_partner.get(), target.topic);
  // A file without a page to show, or whose first page cannot be read, is broken.
  const CChmFile* startFile = start.host() == QLatin1String(CHelpBrowser::kPartner) ? m_partner.get() : m_book.get();
  // The page is read here just to see whether it can be. Its path is taken fully decoded, so "%20"
  // in the address is a space again in the name looked up.
  if (start.isEmpty() || !startFile->Read(start.path(QUrl::FullyDecoded))) {
    // Clearing m_book makes HasHelpFile report false, the same as for a file that could not be
    // opened at all.
    m_book.reset();
    m_partner.reset();
    ShowFileProblem(ViewerText(ViewerTextId::Damaged), target.file);
    return;
  }
  // The browser gets plain pointers while the window keeps ownership. It needs the files before
  // setSource below asks it for a page.
  m_browser->SetFiles(m_book.get(), m_partner.get());
  // completeBaseName cuts only the last suffix, so an untitled "guide.de.chm" is shown as
  // "guide.de".
  setWindowTitle(!m_book->Title().isEmpty() ? m_book->Title() : QFileInfo(QFile::decodeName(target.file)).completeBaseName());
  AddContents(m_book->Contents(), nullptr);
  m_contents->expandToDepth(0);
  if (m_options.indexAndSearch) AddIndexAndSearch();
  // removeTab takes the tree out of the tabs without deleting it, so m_contents stays valid for
  // SelectContentsEntry and ContentsTree.
  if (m_contents->topLevelItemCount() == 0) m_side->removeTab(m_side->indexOf(m_contents));
  m_side->setVisible(m_side->count() > 0);
  // The tree is filled and the tabs are connected by now, so the signal this sends finds the entry
  // to select.
  m_browser->setSource(start);
  m_browser->setFocus();
}

void CHelpViewerWindow::ShowFileProblem(const QString& text, const QByteArray& path) {
  setWindowTitle(ViewerText(ViewerTextId::Title));
  m_side->hide();
  m_home->setEnabled(false);
  m_print->setEnabled(false);
  // Escaped after the path has been put in, so a name such as "R&D.chm" shows as written instead
  // of being read as markup.
  m_browser->setHtml(QStringLiteral("<p style=\"margin: 16px;\">%1</p>")
                         .arg(text.arg(QFile::decodeName(path)).toHtmlEscaped()));
}

// Adds the entries depth first, each new item going to the end of its parent's children, which
// keeps the order of the list. A null parent means the top level, and the tree owns all items.
void CHelpViewerWindow::AddContents(const std::vector<ContentsEntry>& entries, QTreeWidgetItem* parent) {
  for (const ContentsEntry& entry : entries) {
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contents);
    // An entry without a name is listed by its address.
    item->setText(0, entry.name.isEmpty() ? entry.local : entry.name);
    item->setToolTip(0, item->text(0));
    // An entry without an address stays a plain heading: its stored URL is empty, and
    // OpenContentsEntry does nothing for it.
    if (!entry.local.isEmpty()) {
      const auto [page, place] = SplitPlace(HelpFilePath(entry.local));
      QUrl url = CHelpBrowser::PageUrl(CHelpBrowser::kBook, page);
      if (!place.isEmpty()) url.setFragment(place);
      item->setData(0, Qt::UserRole, url);
    }
    AddContents(entry.children, item);
  }
}

void CHelpViewerWindow::SelectContentsEntry(const QUrl& page) {
  const QUrl shown = PageOnly(page);
  // The entry the user chose stays chosen, also when an entry before it leads to the same page.
  const QTreeWidgetItem* current = m_contents->currentItem();
  // Being current is not enough, as clearSelection below leaves the current entry in place but
  // unselected.
  if (current != nullptr && current->isSelected() && PageOnly(current->data(0, Qt::UserRole).toUrl()) == shown) return;
  // itemSelectionChanged is sent from within setCurrentItem and clearSelection, so the flag has to
  // cover both and be reset before returning.
  m_selectingEntry = true;
  bool found = false;
  for (QTreeWidgetItemIterator it(m_contents); *it != nullptr && !found; ++it) {
    const QUrl entry = (*it)->data(0, Qt::UserRole).toUrl();
    // The first entry in tree order wins, whatever place it names. The host is compared as well,
    // so a page of the partner file matches no entry, since the entries are all built for the help
    // file.
    if (!entry.isEmpty() && PageOnly(entry) == shown) {
      m_contents->setCurrentItem(*it);
      found = true;
    }
  }
  // A page missing from the contents leaves nothing selected, rather than an entry for some other
  // page.
  if (!found) m_contents->clearSelection();
  m_selectingEntry = false;
}

void CHelpViewerWindow::OpenContentsEntry(const QTreeWidgetItem* item) {
  const QUrl page = item != nullptr ? item->data(0, Qt::UserRole).toUrl() : QUrl();
  // A single click can arrive as a click, an activation and a selection change. Once the address
  // is the browser's source, the repeats are ignored; an entry for another place in the same page
  // still differs by its fragment.
  if (!page.isEmpty() && page != m_browser->source()) m_browser->FollowLink(page);
}

void CHelpViewerWindow::PrintTo(QPrinter& printer) const { m_browser->PrintPage(printer); }

void CHelpViewerWindow::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(windowTitle());
  // The dialog writes the user's choices into printer, so PrintTo must use this same object.
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) PrintTo(printer);
}

void CHelpViewerWindow::AddIndexAndSearch() {
  // Help files without a keyword index get no Index tab, and m_index stays null.
  if (!m_book->KeywordIndexFile().isEmpty()) {
    m_index = new CHelpIndexPane(*m_book, CHelpBrowser::kBook);
    m_side->addTab(m_index, ViewerText(ViewerTextId::IndexTab));
    connect(m_index, &CHelpIndexPane::pageRequested, m_browser, &CHelpBrowser::FollowLink);
  }
  // The pane gets the path rather than the open file, because its thread opens the file for
  // itself. Indexing starts only when the tab is first shown.
  m_search = new CHelpSearchPane(m_book->Path(), CHelpBrowser::kBook);
  m_side->addTab(m_search, ViewerText(ViewerTextId::SearchTab));
  connect(m_search, &CHelpSearchPane::pageRequested, this, [this](const QUrl& page, const QStringList& words) {
    // The order matters: changing the page clears all marks through the connection below, so the
    // hits can be marked only after the new page is in the browser.
    m_browser->FollowLink(page);
    CHelpSearchPane::MarkHits(*m_browser, words);
  });
  // The hits marked belong to the page they were found on.
  connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { m_browser->setExtraSelections({}); });
}

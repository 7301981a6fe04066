#include "CHelpViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QKeySequence>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "CChmFile.h"
#include "CHelpBrowser.h"
#include "CHelpIndexPane.h"
#include "CHelpSearchPane.h"
#include "HelpPaneTexts.h"
#include "corvella/Language.h"
#include "corvella/Resources.h"

namespace {

// Strings of the library's string table.
constexpr int kTitleString = 9402;
constexpr int kCannotOpenString = 9403;
constexpr int kBackString = 9404;
constexpr int kForwardString = 9405;
constexpr int kHomeString = 9406;
constexpr int kContentsString = 9407;

QString Text(int id) { return QString::fromUtf8(static_cast<const char*>(Corvella_LoadString(id))); }

// The desktop's icon of that name, else the style's own.
QIcon Icon(const char* themeName, QStyle::StandardPixmap fallback) {
  return QIcon::fromTheme(QLatin1String(themeName), QApplication::style()->standardIcon(fallback));
}

// The page an entry's address names, without the place inside it, for comparing with the page
// shown.
QUrl PageOnly(QUrl url) {
  url.setFragment(QString());
  url.setPath(url.path().toLower());
  return url;
}

}  // namespace

CHelpViewerWindow::CHelpViewerWindow(const QByteArray& argument, QWidget* parent, const HelpViewerOptions& options)
    : QMainWindow(parent),
      m_browser(new CHelpBrowser),
      m_contents(new QTreeWidget),
      m_side(new QTabWidget),
      m_options(options),
      m_back(new QAction(Icon("go-previous", QStyle::SP_ArrowBack), Text(kBackString), this)),
      m_forward(new QAction(Icon("go-next", QStyle::SP_ArrowForward), Text(kForwardString), this)),
      m_home(new QAction(Icon("go-home", QStyle::SP_DirHomeIcon), Text(kHomeString), this)) {
  m_back->setShortcut(QKeySequence::Back);
  m_forward->setShortcut(QKeySequence::Forward);
  m_back->setEnabled(false);
  m_forward->setEnabled(false);
  auto* tools = addToolBar(Text(kTitleString));
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tools->addAction(m_back);
  tools->addAction(m_forward);
  tools->addAction(m_home);

  m_browser->document()->setDocumentMargin(12);
  m_contents->setHeaderLabel(Text(kContentsString));
  // The tab above says what the tree is.
  m_contents->setHeaderHidden(true);
  m_contents->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_contents->header()->setStretchLastSection(true);
  m_side->addTab(m_contents, Text(kContentsString));
  m_side->setDocumentMode(true);
  auto* splitter = new QSplitter;
  splitter->addWidget(m_side);
  splitter->addWidget(m_browser);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({260, 700});
  setCentralWidget(splitter);
  resize(960, 640);

  connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
  connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
  connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
  connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
  connect(m_home, &QAction::triggered, this, [this] {
    if (m_book != nullptr) m_browser->setSource(StartPage(*m_book, nullptr, QString()));
  });
  connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& page) { SelectContentsEntry(page); });
  // Clicked or activated only: the tree's current entry also moves when it merely gets the focus.
  auto openEntry = [this](QTreeWidgetItem* item) {
    const QUrl page = item != nullptr ? item->data(0, Qt::UserRole).toUrl() : QUrl();
    if (!page.isEmpty()) m_browser->FollowLink(page);
  };
  connect(m_contents, &QTreeWidget::itemClicked, this, openEntry);
  connect(m_contents, &QTreeWidget::itemActivated, this, openEntry);

  Open(ParseHelpArgument(argument));
}

CHelpViewerWindow::~CHelpViewerWindow() = default;

QUrl CHelpViewerWindow::StartPage(const CChmFile& book, const CChmFile* partner, const QString& topic) {
  if (!topic.isEmpty()) {
    if (partner != nullptr && partner->Contains(topic)) return CHelpBrowser::PageUrl(CHelpBrowser::kPartner, topic);
    if (book.Contains(topic)) return CHelpBrowser::PageUrl(CHelpBrowser::kBook, topic);
  }
  const QString page = book.DefaultPage();
  return page.isEmpty() ? QUrl() : CHelpBrowser::PageUrl(CHelpBrowser::kBook, page);
}

void CHelpViewerWindow::Open(const HelpTarget& target) {
  m_book = CChmFile::Open(target.file);
  if (m_book == nullptr) {
    ShowMissingFile(target.file);
    return;
  }
  if (!target.partner.isEmpty()) {
    const qsizetype slash = target.file.lastIndexOf('/');
    m_partner = CChmFile::Open(target.file.left(slash + 1) + target.partner);
  }
  m_browser->SetFiles(m_book.get(), m_partner.get());
  setWindowTitle(!m_book->Title().isEmpty() ? m_book->Title() : QFileInfo(QFile::decodeName(target.file)).completeBaseName());
  AddContents(m_book->Contents(), nullptr);
  m_contents->expandToDepth(0);
  if (m_options.indexAndSearch) AddIndexAndSearch();
  if (m_contents->topLevelItemCount() == 0) m_side->removeTab(m_side->indexOf(m_contents));
  m_side->setVisible(m_side->count() > 0);
  const QUrl start = StartPage(*m_book, m_partner.get(), target.topic);
  if (start.isEmpty()) {
    m_home->setEnabled(false);
    return;
  }
  m_browser->setSource(start);
  m_browser->setFocus();
}

void CHelpViewerWindow::ShowMissingFile(const QByteArray& path) {
  setWindowTitle(Text(kTitleString));
  m_side->hide();
  m_home->setEnabled(false);
  const CStr message = StrFormat(Corvella_LoadString(kCannotOpenString), path.constData());
  m_browser->setHtml(QStringLiteral("<p style=\"margin: 16px;\">%1</p>")
                         .arg(QString::fromUtf8(static_cast<const char*>(message)).toHtmlEscaped()));
}

void CHelpViewerWindow::AddContents(const std::vector<ContentsEntry>& entries, QTreeWidgetItem* parent) {
  for (const ContentsEntry& entry : entries) {
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contents);
    item->setText(0, entry.name.isEmpty() ? entry.local : entry.name);
    item->setToolTip(0, item->text(0));
    if (!entry.local.isEmpty()) {
      const QString local = HelpFilePath(entry.local);
      const qsizetype place = local.indexOf(QLatin1Char('#'), 1);
      QUrl page = CHelpBrowser::PageUrl(CHelpBrowser::kBook, place > 0 ? local.left(place) : local);
      if (place > 0) page.setFragment(local.mid(place + 1));
      item->setData(0, Qt::UserRole, page);
    }
    AddContents(entry.children, item);
  }
}

void CHelpViewerWindow::SelectContentsEntry(const QUrl& page) {
  const QUrl shown = PageOnly(page);
  for (QTreeWidgetItemIterator it(m_contents); *it != nullptr; ++it) {
    const QUrl entry = (*it)->data(0, Qt::UserRole).toUrl();
    if (!entry.isEmpty() && PageOnly(entry) == shown) {
      m_contents->setCurrentItem(*it);
      return;
    }
  }
  m_contents->clearSelection();
}

void CHelpViewerWindow::AddIndexAndSearch() {
  const QString language = QString::fromUtf8(static_cast<const char*>(LanguageCode(GetCurrentLanguage()))).toLower();
  if (!m_book->KeywordIndexFile().isEmpty()) {
    m_index = new CHelpIndexPane(*m_book, CHelpBrowser::kBook, language);
    m_side->addTab(m_index, HelpPaneString(HelpPaneText::kIndexTab, language));
    connect(m_index, &CHelpIndexPane::pageRequested, m_browser, &CHelpBrowser::FollowLink);
  }
  m_search = new CHelpSearchPane(m_book->Path(), CHelpBrowser::kBook, language);
  m_side->addTab(m_search, HelpPaneString(HelpPaneText::kSearchTab, language));
  connect(m_search, &CHelpSearchPane::pageRequested, this, [this](const QUrl& page, const QStringList& words) {
    m_browser->FollowLink(page);
    CHelpSearchPane::MarkHits(*m_browser, words);
  });
  // The hits marked belong to the page they were found on.
  connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { m_browser->setExtraSelections({}); });
}

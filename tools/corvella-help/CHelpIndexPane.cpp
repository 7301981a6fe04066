/*
 * Reads the keyword index on a worker thread and shows the filtered keywords in a list. Load
 * starts the thread, which parses into a vector of its own and posts it to Loaded on the pane's
 * thread; only from then on does ApplyFilter do anything. m_rows links the list to m_entries:
 * ApplyFilter fills both the rows and the list's lines, and OpenEntry goes back from a row to its
 * entry. A chosen page leaves the pane through pageRequested.
 */
#include "CHelpIndexPane.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QStringListModel>
#include <QVBoxLayout>

#include "CChmFile.h"
#include "CHelpBrowser.h"
#include "CHelpTopicChooser.h"
#include "HelpPageWords.h"
#include "ViewerTexts.h"

namespace {

// Sub-keywords are indented by this many spaces for each level.
constexpr int kIndentPerLevel = 4;

}  // namespace

CHelpIndexPane::CHelpIndexPane(const CChmFile& file, const char* which, QWidget* parent)
    : QWidget(parent),
      m_file(file),
      m_which(which),
      m_filter(new QLineEdit),
      m_list(new QListView),
      m_model(new QStringListModel(this)),
      m_message(new QLabel),
      m_stack(new QStackedWidget) {
  auto* label = new QLabel(ViewerText(ViewerTextId::KeywordLabel));
  label->setBuddy(m_filter);
  m_filter->setClearButtonEnabled(true);
  m_filter->installEventFilter(this);
  m_list->setModel(m_model);
  m_list->setUniformItemSizes(true);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  // The message stands where the list would, in a panel that looks like it.
  m_message->setWordWrap(true);
  m_message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_message->setMargin(12);
  m_message->setFrameShape(QFrame::StyledPanel);
  m_message->setBackgroundRole(QPalette::Base);
  m_message->setAutoFillBackground(true);
  // The layout and the stack take over the widgets made without a parent, so the pane ends up
  // owning them.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(label);
  layout->addWidget(m_filter);
  m_stack->addWidget(m_list);
  m_stack->addWidget(m_message);
  layout->addWidget(m_stack, 1);

  connect(m_filter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
  connect(m_filter, &QLineEdit::returnPressed, this, [this] { OpenEntry(m_list->currentIndex().row()); });
  connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { OpenEntry(index.row()); });
  connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) { OpenEntry(index.row()); });
}

CHelpIndexPane::~CHelpIndexPane() {
  // The flag must be set before the join, so that the parser can stop early and not hold up the
  // destructor. Destroying a thread that is still joinable would end the program.
  m_cancel.store(true);
  if (m_loader.joinable()) m_loader.join();
}

void CHelpIndexPane::Load() {
  // The pane may be shown many times. The thread is joined only in the destructor, so joinable()
  // stays true from the first start on.
  if (m_loaded || m_loader.joinable()) return;
  m_message->setText(ViewerText(ViewerTextId::LoadingIndex));
  m_stack->setCurrentWidget(m_message);
  // The thread reaches the pane only through an event posted to it: the pane waits for the
  // thread before it goes, and an event still queued then goes with it.
  m_loader = std::thread([this, path = m_file.Path()] {
    // A file that does not open, or has no readable index, leaves the vector empty. It is still
    // delivered, so the pane ends up loaded with the message for an empty index.
    auto entries = std::make_shared<std::vector<KeywordEntry>>();
    if (const auto file = CChmFile::Open(path)) {
      const QString index = file->KeywordIndexFile();
      if (const auto bytes = !index.isEmpty() ? file->Read(index) : std::optional<QByteArray>()) {
        *entries = ParseKeywordIndex(*bytes, &m_cancel);
      }
    }
    if (m_cancel.load()) return;
    // The shared pointer carries the entries to the pane's thread without copying them, and the
    // queued call keeps the widgets off the worker thread.
    QMetaObject::invokeMethod(this, [this, entries] { Loaded(entries); }, Qt::QueuedConnection);
  });
}

void CHelpIndexPane::Loaded(std::shared_ptr<std::vector<KeywordEntry>> entries) {
  m_entries = std::move(*entries);
  // Must be set before ApplyFilter, which returns at once while the index is not loaded.
  m_loaded = true;
  ApplyFilter();
  emit loaded();
}

void CHelpIndexPane::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Load();
}

// The filter field hands Up, Down, Page Up and Page Down to the list, so that the user can pick
// an entry without leaving the field.
bool CHelpIndexPane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_filter && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      // The copy drops the modifiers, so Shift or Ctrl with these keys moves through the list like
      // the plain key. Returning true keeps the original from the field.
      QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(m_list, &copy);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CHelpIndexPane::ApplyFilter() {
  if (!m_loaded) return;
  // Holds indexes into m_entries in list order: with rows {2, 7}, list row 1 opens entry 7.
  m_rows = FilterKeywords(m_entries, m_filter->text());
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(m_rows.size()));
  for (const int row : m_rows) {
    const KeywordEntry& entry = m_entries[static_cast<std::size_t>(row)];
    // A keyword at depth 2 gets 8 spaces in front.
    lines.append(QString(entry.depth * kIndentPerLevel, QLatin1Char(' ')) + entry.keyword);
  }
  m_model->setStringList(lines);
  const bool empty = m_rows.empty();
  m_message->setText(ViewerText(m_entries.empty() ? ViewerTextId::EmptyIndex : ViewerTextId::NoKeywords));
  m_stack->setCurrentWidget(empty ? static_cast<QWidget*>(m_message) : m_list);
  // Selecting the first row lets Return in the field open the first match straight away.
  if (!empty) m_list->setCurrentIndex(m_model->index(0));
}

void CHelpIndexPane::OpenEntry(int row) {
  // Without a current item the list reports row -1, which ends here.
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  const KeywordEntry& entry = m_entries[static_cast<std::size_t>(m_rows[static_cast<std::size_t>(row)])];
  if (entry.pages.empty()) return;
  if (entry.pages.size() == 1) {
    emit pageRequested(PageUrl(entry.pages.front().local));
    return;
  }
  QStringList titles;
  for (const KeywordPage& page : entry.pages) titles.append(PageTitle(page));
  // Modal to the window, without a loop of its own: the window may close while it shows.
  auto* chooser = new CHelpTopicChooser(entry.keyword, titles, this);
  chooser->setAttribute(Qt::WA_DeleteOnClose);
  // The pages are captured by value because the chooser outlives this call, and with it the
  // reference to the entry.
  connect(chooser, &QDialog::accepted, this, [this, chooser, pages = entry.pages] {
    const int chosen = chooser->Chosen();
    if (chosen >= 0 && chosen < static_cast<int>(pages.size())) {
      emit pageRequested(PageUrl(pages[static_cast<std::size_t>(chosen)].local));
    }
  });
  chooser->open();
}

QString CHelpIndexPane::PageTitle(const KeywordPage& page) const {
  if (!page.title.isEmpty()) return page.title;
  // The part after '#' names a place within the page, so it is cut off before the file is read.
  const QString local = page.local.section(QLatin1Char('#'), 0, 0);
  if (const auto bytes = m_file.Read(local)) {
    const QString title = ExtractPageText(DecodeHelpText(*bytes)).title;
    if (!title.isEmpty()) return title;
  }
  return local;
}

QUrl CHelpIndexPane::PageUrl(const QString& local) const {
  const QString path = HelpFilePath(local);
  // "/a.htm#x" has its '#' at 6 and gives the page "/a.htm" with the fragment "x". The search
  // starts at 1, so a '#' in front stays part of the path.
  const qsizetype place = path.indexOf(QLatin1Char('#'), 1);
  QUrl url = CHelpBrowser::PageUrl(m_which, place > 0 ? path.left(place) : path);
  if (place > 0) url.setFragment(path.mid(place + 1));
  return url;
}

/*
 * Runs the search tab on top of an index that a worker thread builds. StartIndexing launches the
 * thread, which posts its progress and then the finished index back to the pane's own thread,
 * where Indexed stores it and runs a search that was waiting. Search fills the result list,
 * OpenResult turns a row into a page address sent out with the query's words, and MarkHits
 * highlights such words in a text view. The worker touches no widget directly; the atomic m_cancel
 * is what the destructor uses to stop it.
 */
#include "CHelpSearchPane.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTextBlock>
#include <QTextEdit>

#include "CChmFile.h"
#include "CHelpBrowser.h"
#include "CHelpSearchIndex.h"
#include "HelpPageWords.h"
#include "ViewerTexts.h"

// which is kept as a bare pointer, so the string must outlive the pane.
CHelpSearchPane::CHelpSearchPane(const QByteArray& path, const char* which, QWidget* parent)
    : QWidget(parent),
      m_path(path),
      m_which(which),
      m_query(new QLineEdit),
      m_search(new QPushButton(ViewerText(ViewerTextId::SearchButton))),
      m_progress(new QProgressBar),
      m_status(new QLabel),
      m_results(new QListWidget) {
  auto* label = new QLabel(ViewerText(ViewerTextId::SearchLabel));
  label->setBuddy(m_query);
  m_query->setClearButtonEnabled(true);
  m_progress->setTextVisible(false);
  // A range of 0 to 0 makes the bar show a busy state until the first report brings a real total.
  m_progress->setRange(0, 0);
  m_progress->hide();
  m_status->setWordWrap(true);
  m_status->hide();
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(label, 0, 0, 1, 2);
  layout->addWidget(m_query, 1, 0);
  layout->addWidget(m_search, 1, 1);
  layout->addWidget(m_progress, 2, 0, 1, 2);
  layout->addWidget(m_status, 3, 0, 1, 2);
  layout->addWidget(m_results, 4, 0, 1, 2);
  layout->setRowStretch(4, 1);

  connect(m_query, &QLineEdit::returnPressed, this, [this] { Search(); });
  connect(m_search, &QPushButton::clicked, this, [this] { Search(); });
  connect(m_results, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { OpenResult(m_results->row(item)); });
  connect(m_results, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { OpenResult(m_results->row(item)); });
}

// Destroying a std::thread that is still joinable ends the program, and the thread's code uses
// this pane, so it has to be joined here. Build looks at the flag before each page, so the wait
// does not last for the rest of the file.
CHelpSearchPane::~CHelpSearchPane() {
  m_cancel.store(true);
  if (m_builder.joinable()) m_builder.join();
}

void CHelpSearchPane::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  StartIndexing();
}

void CHelpSearchPane::StartIndexing() {
  // The thread is joined only in the destructor and stays joinable after its work is done, so a
  // pane starts at most one, however often the tab is shown.
  if (m_builder.joinable() || m_index != nullptr) return;
  m_progress->setRange(0, 0);
  m_progress->show();
  m_status->setText(ViewerText(ViewerTextId::BuildingSearch));
  m_status->show();
  // The thread reads the file through a handle of its own and reaches the pane only through
  // events posted to it: the pane waits for the thread before it goes, and events still queued
  // then go with it.
  m_builder = std::thread([this, path = m_path] {
    // Shared, so that the posted call keeps the index alive after the thread has ended.
    std::shared_ptr<CHelpSearchIndex> index;
    if (const auto file = CChmFile::Open(path)) {
      auto built = CHelpSearchIndex::Build(*file, m_cancel, [this](int done, int total) {
        // Queued, as widgets may only be touched on the thread they live in.
        QMetaObject::invokeMethod(
            this, [this, done, total] {
              m_progress->setRange(0, total);
              m_progress->setValue(done);
            },
            Qt::QueuedConnection);
      });
      // Build returns nothing only when cancelled, which happens when the pane is being destroyed,
      // so there is nobody left to tell.
      if (!built) return;
      index = std::make_shared<CHelpSearchIndex>(std::move(*built));
    } else {
      // A file that cannot be opened yields an empty index: the pane becomes ready and searches
      // report no results instead of waiting without end.
      index = std::make_shared<CHelpSearchIndex>();
    }
    QMetaObject::invokeMethod(this, [this, index] { Indexed(index); }, Qt::QueuedConnection);
  });
}

void CHelpSearchPane::Indexed(std::shared_ptr<CHelpSearchIndex> index) {
  m_index = std::move(index);
  m_progress->hide();
  m_status->hide();
  // m_index must be set by now, or Search would only mark itself as pending again.
  if (m_searchPending) Search();
  emit indexReady();
}

void CHelpSearchPane::Search() {
  m_results->clear();
  // Kept for OpenResult, so that editing the field afterwards does not change which words are
  // marked for the results listed.
  m_words = SearchWords(m_query->text());
  m_words.removeDuplicates();
  if (m_words.isEmpty()) {
    m_searchPending = false;
    m_status->setText(ViewerText(ViewerTextId::NoWords));
    m_status->show();
    return;
  }
  if (m_index == nullptr) {
    // Only the wish to search is noted. Indexed calls Search again, which reads the field anew and
    // so uses whatever is typed by then.
    m_searchPending = true;
    StartIndexing();
    return;
  }
  m_searchPending = false;
  for (const CHelpSearchIndex::Result& result : m_index->Find(m_query->text())) {
    auto* item = new QListWidgetItem(result.title, m_results);
    item->setToolTip(result.page);
    item->setData(Qt::UserRole, result.page);
  }
  const int found = m_results->count();
  m_status->setText(found == 0 ? ViewerText(ViewerTextId::NoResults)
                               : ViewerText(ViewerTextId::ResultCount).arg(ViewerLocale().toString(found)));
  m_status->show();
  if (found > 0) {
    // With the first row current and the list focused, Enter opens the best match at once.
    m_results->setCurrentRow(0);
    m_results->setFocus();
  }
}

void CHelpSearchPane::OpenResult(int row) {
  const QListWidgetItem* item = m_results->item(row);
  // item() gives null for a row outside the list.
  if (item == nullptr) return;
  emit pageRequested(CHelpBrowser::PageUrl(m_which, item->data(Qt::UserRole).toString()), m_words);
}

// Goes through the document block by block, cutting words with the same ForEachWord and SearchForm
// as the index, so what was counted as a hit is also what gets marked. The marks are extra
// selections, which lie over the text and leave the document unchanged.
int CHelpSearchPane::MarkHits(QTextEdit& view, const QStringList& forms) {
  const QSet<QString> wanted(forms.begin(), forms.end());
  QList<QTextEdit::ExtraSelection> marks;
  QTextCharFormat format;
  format.setBackground(QColor(0xff, 0xe0, 0x66));
  format.setForeground(QColor(Qt::black));
  QTextDocument* document = view.document();
  // Without any forms the walk is skipped, and the call just removes the earlier marks.
  for (QTextBlock block = document->begin(); block.isValid() && !wanted.isEmpty(); block = block.next()) {
    const QString text = block.text();
    ForEachWord(text, [&](qsizetype start, qsizetype length) {
      if (!wanted.contains(SearchForm(QStringView(text).mid(start, length)))) return;
      QTextCursor cursor(document);
      // Word offsets count from the start of the block: in a block at position 120, a word at 5
      // with length 4 is selected from 125 to 129.
      cursor.setPosition(block.position() + static_cast<int>(start));
      cursor.setPosition(block.position() + static_cast<int>(start + length), QTextCursor::KeepAnchor);
      marks.append(QTextEdit::ExtraSelection{cursor, format});
    });
  }
  view.setExtraSelections(marks);
  if (!marks.isEmpty()) {
    QTextCursor first = marks.front().cursor;
    // Drops the selection and leaves the cursor at the word's start, so the selection colours do
    // not cover the mark.
    first.setPosition(first.selectionStart());
    view.setTextCursor(first);
    view.ensureCursorVisible();
  }
  return static_cast<int>(marks.size());
}

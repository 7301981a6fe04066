/*
 * Answers accessibility queries about the help page from the browser's document and text cursor;
 * only the list of links is kept here. Create supplies the interface, interface_cast opens the way
 * to the text methods, and the child methods expose the links. Those child methods go through
 * Links, which rebuilds its list once the document's revision has changed and then deletes the
 * link interfaces handed out before. Text offsets are document positions, the same ones the links
 * hold as start and end. Screen positions are converted through the viewport, because cursor
 * rectangles are relative to it.
 */
#include "CHelpBrowserAccessible.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "CHelpBrowser.h"
#include "CHelpLinkAccessible.h"

namespace {

// A text cursor's characters as the text interface hands them out: one character a position,
// paragraph and line breaks as '\n'.
QString PlainCharacters(QString text) {
  // Each separator is replaced by exactly one character, so offsets into the result still match
  // document positions.
  for (QChar& c : text)
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
  return text;
}

}  // namespace

CHelpBrowserAccessible::CHelpBrowserAccessible(CHelpBrowser* browser)
    : QAccessibleWidget(browser, QAccessible::Document) {}

// The link interfaces are registered with Qt, which keeps them until they are deleted by id, so
// they have to be dropped together with their parent.
CHelpBrowserAccessible::~CHelpBrowserAccessible() { DropLinks(); }

QAccessibleInterface* CHelpBrowserAccessible::Create(const QString& className, QObject* object) {
  // CHelpBrowser has no meta-object of its own: it is asked for as a QTextBrowser.
  if (className != QLatin1String("QTextBrowser")) return nullptr;
  // A plain QTextBrowser comes with the same class name, so the cast is what tells the two apart.
  auto* browser = dynamic_cast<CHelpBrowser*>(object);
  return browser != nullptr ? new CHelpBrowserAccessible(browser) : nullptr;
}

CHelpBrowser* CHelpBrowserAccessible::Browser() const { return static_cast<CHelpBrowser*>(widget()); }

QAccessible::State CHelpBrowserAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  state.multiLine = true;
  state.selectableText = true;
  state.focusable = true;
  return state;
}

QString CHelpBrowserAccessible::text(QAccessible::Text type) const {
  if (type == QAccessible::Name) {
    const QString own = QAccessibleWidget::text(type);
    // A name set on the widget itself wins; the page title only fills in for an empty one.
    return !own.isEmpty() ? own : Browser()->documentTitle();
  }
  return QAccessibleWidget::text(type);
}

void* CHelpBrowserAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The pointer leaves as void*, so the cast to the text interface must happen here: that base
  // lies at another address in the object than the first one.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

void CHelpBrowserAccessible::DropLinks() const {
  for (const QAccessible::Id id : m_links) QAccessible::deleteAccessibleInterface(id);
  m_links.clear();
}

const std::vector<QAccessible::Id>& CHelpBrowserAccessible::Links() const {
  const QTextDocument* page = Browser()->document();
  // The list is cached per document revision. m_linksRevision starts at -1, so the first call
  // builds it.
  if (page->revision() == m_linksRevision) return m_links;
  DropLinks();
  m_linksRevision = page->revision();
  // A link is the run of neighbouring fragments with the same address (bold words inside it
  // make fragments of their own).
  int start = -1;
  int end = -1;
  QString address;
  auto addLink = [&] {
    // Closes the run that is open, if there is one, and readies start and address for the next.
    if (start >= 0 && !address.isEmpty())
      m_links.push_back(QAccessible::registerAccessibleInterface(
          new CHelpLinkAccessible(Browser(), start, end, address)));
    start = -1;
    address.clear();
  };
  for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      const QString href = format.isAnchor() ? format.anchorHref() : QString();
      // A run ends where the address changes or a gap appears. Fragments [5, 9) and [9, 13) with
      // the same address become one link [5, 13): the second starts at 9, which is the end of the
      // first.
      if (href != address || fragment.position() != end) addLink();
      if (!href.isEmpty()) {
        if (start < 0) start = fragment.position();
        address = href;
      }
      end = fragment.position() + fragment.length();
    }
    // Closing the run at the end of the block keeps a link within one paragraph, and also
    // registers a link that ends the page.
    addLink();
  }
  return m_links;
}

int CHelpBrowserAccessible::childCount() const { return static_cast<int>(Links().size()); }

QAccessibleInterface* CHelpBrowserAccessible::child(int index) const {
  const auto& links = Links();
  if (index < 0 || index >= static_cast<int>(links.size())) return nullptr;
  return QAccessible::accessibleInterface(links[static_cast<std::size_t>(index)]);
}

int CHelpBrowserAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto& links = Links();
  for (std::size_t i = 0; i < links.size(); ++i)
    if (QAccessible::accessibleInterface(links[i]) == child) return static_cast<int>(i);
  return -1;
}

QAccessibleInterface* CHelpBrowserAccessible::childAt(int x, int y) const {
  for (const QAccessible::Id id : Links()) {
    QAccessibleInterface* link = QAccessible::accessibleInterface(id);
    if (link != nullptr && link->rect().contains(x, y)) return link;
  }
  return nullptr;
}

void CHelpBrowserAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  // The offsets are already 0 here, so a wrong index or a missing selection reports an empty
  // range.
  const QTextCursor cursor = Browser()->textCursor();
  if (selectionIndex != 0 || !cursor.hasSelection()) return;
  *startOffset = cursor.selectionStart();
  *endOffset = cursor.selectionEnd();
}

int CHelpBrowserAccessible::selectionCount() const { return Browser()->textCursor().hasSelection() ? 1 : 0; }

// The browser's cursor holds a single selection, so adding one replaces what was selected.
void CHelpBrowserAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void CHelpBrowserAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex != 0) return;
  QTextCursor cursor = Browser()->textCursor();
  cursor.clearSelection();
  // textCursor() returns a copy; changes to it reach the view only through setTextCursor.
  Browser()->setTextCursor(cursor);
}

void CHelpBrowserAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  const int last = characterCount();
  QTextCursor cursor = Browser()->textCursor();
  // The start becomes the anchor and the end the cursor position. Both are clamped to the text,
  // since QTextCursor refuses a position outside the document.
  cursor.setPosition(qBound(0, startOffset, last));
  cursor.setPosition(qBound(0, endOffset, last), QTextCursor::KeepAnchor);
  Browser()->setTextCursor(cursor);
}

int CHelpBrowserAccessible::cursorPosition() const { return Browser()->textCursor().position(); }

void CHelpBrowserAccessible::setCursorPosition(int position) {
  QTextCursor cursor = Browser()->textCursor();
  cursor.setPosition(qBound(0, position, characterCount()));
  Browser()->setTextCursor(cursor);
}

QString CHelpBrowserAccessible::text(int startOffset, int endOffset) const {
  const int last = characterCount();
  startOffset = qBound(0, startOffset, last);
  // Bounding the end by the start turns a reversed range into an empty one: 8 to 3 becomes 8 to 8.
  endOffset = qBound(startOffset, endOffset, last);
  QTextCursor cursor(Browser()->document());
  cursor.setPosition(startOffset);
  cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
  return PlainCharacters(cursor.selectedText());
}

// QTextDocument counts the paragraph separator that closes the document as a character. Leaving it
// out gives 0 for an empty page and makes the result the last valid cursor position.
int CHelpBrowserAccessible::characterCount() const { return Browser()->document()->characterCount() - 1; }

QRect CHelpBrowserAccessible::characterRect(int offset) const {
  if (offset < 0 || offset >= characterCount()) return QRect();
  QTextCursor cursor(Browser()->document());
  cursor.setPosition(offset);
  QRect area = Browser()->cursorRect(cursor);
  // The rectangle so far is that of the caret before the character. Selecting the character gives
  // the text to measure, and moving past it makes charFormat() return its own format, not that of
  // the character before it.
  cursor.setPosition(offset + 1, QTextCursor::KeepAnchor);
  const QFontMetrics metrics(cursor.charFormat().font());
  area.setWidth(metrics.horizontalAdvance(cursor.selectedText()));
  return QRect(Browser()->viewport()->mapToGlobal(area.topLeft()), area.size());
}

int CHelpBrowserAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint inView = Browser()->viewport()->mapFromGlobal(point);
  // cursorForPosition finds the nearest position even for a point outside, so such points are
  // turned away first.
  if (!Browser()->viewport()->rect().contains(inView)) return -1;
  return Browser()->cursorForPosition(inView).position();
}

void CHelpBrowserAccessible::scrollToSubstring(int startIndex, int endIndex) {
  const int last = characterCount();
  QTextCursor cursor(Browser()->document());
  // The end is scrolled to first and the start last, so the start is the part in view when the
  // range is taller than the page area. The browser's cursor stays at the start.
  cursor.setPosition(qBound(0, endIndex, last));
  Browser()->setTextCursor(cursor);
  Browser()->ensureCursorVisible();
  cursor.setPosition(qBound(0, startIndex, last));
  Browser()->setTextCursor(cursor);
  Browser()->ensureCursorVisible();
}

QString CHelpBrowserAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return QString();
}

/*
 * A line edit that takes text drops once SetDragDropMode has registered it and, in secret mode,
 * keeps its text in m_secret while QLineEdit's own text stays empty. The event handlers ask
 * IsSecret and either pass the event to QLineEdit or work on m_secret. Changes to the secret end
 * in Edited and plain cursor moves in CursorMoved, which scroll, restart the caret, repaint and
 * tell accessibility clients. Those clients get mask characters and the signals an empty string;
 * GetText hands out the real text.
 */
#include "CDragDropEdit.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStringEncoder>
#include <QStyleOptionFrame>
#include <algorithm>

#include "CSecretEditAccessible.h"
#include "framework/WindowText.h"

namespace {

// The margins QLineEdit keeps between its contents rectangle and the text.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

// A CR LF pair counts as two breaks, which does no harm in DroppedLine because it skips whole runs
// of them.
bool IsLineBreak(QChar c) {
  return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// A QString the field made of its secret (one character being painted) is overwritten before
// it goes.
void Wipe(QString& text) { std::fill(text.begin(), text.end(), QChar(u'\0')); }

// UTF-8 of text in a CStr, encoded straight into the secure buffer: a QByteArray in between
// would leave a copy on the ordinary heap.
CStr Utf8Of(QStringView text) {
  if (text.isEmpty()) return CStr("");
  QStringEncoder encoder(QStringEncoder::Utf8);
  CStr result;
  // The encoder's worst case for this many UTF-16 units. The text can turn out shorter, so the
  // zero written behind it marks the real end.
  char* buffer = result.GetBuffer(static_cast<int>(encoder.requiredSpace(text.size())));
  if (buffer == nullptr) return CStr();
  *encoder.appendToBuffer(buffer, text) = '\0';
  result.ReleaseBuffer();
  return result;
}

bool MatchesAny(const QKeyEvent* event, std::initializer_list<QKeySequence::StandardKey> keys) {
  return std::any_of(keys.begin(), keys.end(), [event](QKeySequence::StandardKey key) { return event->matches(key); });
}

}  // namespace

CDragDropEdit::CDragDropEdit(QWidget* parent) : QLineEdit(parent) {
  // A static local is initialised once, so the factory is installed a single time however many
  // fields are created. The comma expression only supplies a value to initialise it with.
  static const bool accessibleInstalled = (QAccessible::installFactory(&CSecretEditAccessible::Create), true);
  (void)accessibleInstalled;
  // An unregistered field is a plain edit control: it takes no drops.
  setAcceptDrops(false);
  setDragEnabled(false);
  // Text put in through QLineEdit's own interface belongs in the secure store.
  connect(this, &QLineEdit::textChanged, this, [this] {
    // Clearing QLineEdit and the signal sent by Edited both come back here. The text is empty by
    // then, which ends the recursion: setText("abc") moves "abc" to the store, and the clear that
    // follows does nothing more.
    if (IsSecret() && !QLineEdit::text().isEmpty()) TakeLineEditText();
  });
}

CDragDropEdit::~CDragDropEdit() = default;

// Only the first call has an effect and returns 1. Later calls return 0 and leave the mode as it
// is, so a secret field cannot be turned back into an ordinary one here.
int CDragDropEdit::SetDragDropMode(int mode) {
  if (m_registered) return 0;
  m_mode = mode;
  m_registered = true;
  setAcceptDrops(true);
  // The secret bit wins: with both bits set, dragging text out stays off.
  setDragEnabled((mode & kModeDragOut) != 0 && (mode & kModeSecret) == 0);
  if (IsSecret()) {
    setInputMethodHints(inputMethodHints() | Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                        Qt::ImhNoAutoUppercase);
    // An interface made while the field was an ordinary one would read QLineEdit's text.
    if (QAccessible::isActive())
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(this)));
    // Text entered before registration moves to the store. With nothing to move this returns
    // without repainting, so the switch to this class's own painting needs the update below.
    TakeLineEditText();
    update();
  }
  return 1;
}

// The text is stored before QLineEdit is cleared, and it replaces all of the secret. Edited is
// therefore told that the whole old length was removed from position 0.
void CDragDropEdit::TakeLineEditText() {
  const QString plain = QLineEdit::text();
  if (plain.isEmpty()) return;
  const int oldLength = m_secret.Length();
  // The limit lives in QLineEdit and can change at any time, so it is passed to the store before
  // each text that goes in.
  m_secret.SetMaxLength(maxLength());
  const bool changed = m_secret.SetText(Utf8Of(plain));
  QLineEdit::clear();
  Edited(changed, oldLength, 0, oldLength);
}

CStr CDragDropEdit::GetText() const {
  if (IsSecret()) return m_secret.Text();
  return Utf8Of(text());
}

void CDragDropEdit::SetText(const char* text) {
  if (!IsSecret()) {
    setText(FromCStr(text));
    return;
  }
  // Taken before the store changes, since Edited needs the old length to work out how much was
  // inserted.
  const int oldLength = m_secret.Length();
  m_secret.SetMaxLength(maxLength());
  Edited(m_secret.SetText(text), oldLength, 0, oldLength);
}

// For an ordinary field this counts UTF-16 units, not the UTF-8 bytes GetText returns: "é" is 1
// here and 2 bytes there.
int CDragDropEdit::GetTextLength() const { return IsSecret() ? m_secret.Length() : static_cast<int>(text().size()); }

void CDragDropEdit::GetSel(int& start, int& end) const {
  if (IsSecret()) {
    start = m_secret.SelectionStart();
    end = m_secret.SelectionEnd();
  } else if (hasSelectedText()) {
    start = selectionStart();
    end = selectionEnd();
  } else {
    // Without a selection both ends are the cursor position, so start == end means that nothing is
    // selected.
    start = end = cursorPosition();
  }
}

void CDragDropEdit::SetSel(int anchor, int cursor) {
  if (!IsSecret()) {
    // QLineEdit takes a start and a signed length: anchor 5 and cursor 2 become (5, -3), which
    // leaves the cursor at the left end.
    setSelection(anchor, cursor - anchor);
    return;
  }
  m_secret.SetSelection(anchor, cursor);
  CursorMoved();
}

void CDragDropEdit::SelectAll() {
  if (!IsSecret()) {
    selectAll();
    return;
  }
  m_secret.SelectAll();
  CursorMoved();
}

// Returns the first line that is not empty: "\r\nabc\r\ndef" gives "abc". Text made only of line
// breaks gives an empty string, which InsertSecret and dropEvent treat as nothing to insert.
// Pasting into a secret field goes through here as well.
QString CDragDropEdit::DroppedLine(const QString& dropped) {
  qsizetype start = 0;
  while (start < dropped.size() && IsLineBreak(dropped[start])) ++start;
  qsizetype end = start;
  while (end < dropped.size() && !IsLineBreak(dropped[end])) ++end;
  return dropped.mid(start, end - start);
}

// Uses the style's password character, or an asterisk if the style names none. A negative count
// gives an empty string.
QString CDragDropEdit::MaskText(int count) const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const char32_t mask = static_cast<char32_t>(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, this));
  const QString one = mask != 0 ? QString::fromUcs4(&mask, 1) : QStringLiteral("*");
  return one.repeated(count < 0 ? 0 : count);
}

QMenu* CDragDropEdit::CreateContextMenu() {
  if (IsSecret()) return CreateSecretContextMenu();
  return createStandardContextMenu();
}

// QLineEdit's menu acts on QLineEdit's own (empty) text, so a secret field has its own with the
// same entries and Qt's translations of them; cut and copy are there, switched off.
QMenu* CDragDropEdit::CreateSecretContextMenu() {
  auto* menu = new QMenu(this);
  const bool editable = !isReadOnly();
  auto add = [&](const char* label, QKeySequence::StandardKey key, bool enabled) {
    QString text = QLineEdit::tr(label);
    const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
    // Text after a tab is shown in the menu's shortcut column. The action gets no shortcut of its
    // own, so the key itself still goes through keyPressEvent.
    if (!shortcut.isEmpty()) text += QLatin1Char('\t') + shortcut;
    QAction* action = menu->addAction(text);
    action->setEnabled(enabled);
    return action;
  };
  add("Cu&t", QKeySequence::Cut, false);
  add("&Copy", QKeySequence::Copy, false);
  const QClipboard* clipboard = QGuiApplication::clipboard();
  // Whether an entry is enabled is settled when the menu is built, but the clipboard is read again
  // when Paste is chosen, so what goes in is what it holds at that moment.
  QAction* paste = add("&Paste", QKeySequence::Paste, editable && !clipboard->text().isEmpty());
  connect(paste, &QAction::triggered, this, [this] { InsertSecret(DroppedLine(QGuiApplication::clipboard()->text())); });
  QAction* remove = add("Delete", QKeySequence::UnknownKey, editable && m_secret.HasSelection());
  connect(remove, &QAction::triggered, this, [this] {
    // Length and range are noted before Remove, because the store no longer has them afterwards.
    const int oldLength = m_secret.Length();
    const int start = m_secret.SelectionStart();
    const int removed = m_secret.SelectionEnd() - start;
    Edited(m_secret.Remove(start, start + removed), oldLength, start, removed);
  });
  menu->addSeparator();
  QAction* all = add("Select All", QKeySequence::SelectAll, !m_secret.IsEmpty());
  connect(all, &QAction::triggered, this, &CDragDropEdit::SelectAll);
  return menu;
}

void CDragDropEdit::keyPressEvent(QKeyEvent* event) {
  if (IsSecret()) {
    // An ignored key travels on to the parent widget, which is how Enter and Escape reach a
    // dialog.
    if (HandleSecretKey(event))
      event->accept();
    else
      event->ignore();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// Word movements go to the ends, as in any password field: word boundaries would tell where
// the secret has spaces or punctuation.
bool CDragDropEdit::HandleSecretKey(QKeyEvent* event) {
  const bool editable = !isReadOnly();
  const int length = m_secret.Length();
  const int cursor = m_secret.GetCursor();
  auto move = [this](int position, bool extend) {
    m_secret.MoveCursor(position, extend);
    CursorMoved();
    return true;
  };
  // Takes its two ends in either order. In a read-only field the key is still consumed, without
  // effect.
  auto remove = [this, editable](int from, int to) {
    if (!editable) return true;
    const int oldLength = m_secret.Length();
    Edited(m_secret.Remove(from, to), oldLength, std::min(from, to), std::abs(to - from));
    return true;
  };
  // Consumed without doing anything, so the secret does not go to the clipboard and the key does
  // not travel on to a parent.
  if (MatchesAny(event, {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo}))
    return true;
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
    return true;
  }
  if (event->matches(QKeySequence::Paste)) {
    if (editable) InsertSecret(DroppedLine(QGuiApplication::clipboard()->text()));
    return true;
  }
  if (MatchesAny(event, {QKeySequence::MoveToStartOfLine, QKeySequence::MoveToStartOfBlock,
                         QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToPreviousWord}))
    return move(0, false);
  if (MatchesAny(event, {QKeySequence::SelectStartOfLine, QKeySequence::SelectStartOfBlock,
                         QKeySequence::SelectStartOfDocument, QKeySequence::SelectPreviousWord}))
    return move(0, true);
  if (MatchesAny(event, {QKeySequence::MoveToEndOfLine, QKeySequence::MoveToEndOfBlock,
                         QKeySequence::MoveToEndOfDocument, QKeySequence::MoveToNextWord}))
    return move(length, false);
  if (MatchesAny(event, {QKeySequence::SelectEndOfLine, QKeySequence::SelectEndOfBlock,
                         QKeySequence::SelectEndOfDocument, QKeySequence::SelectNextWord}))
    return move(length, true);
  // With a selection the arrow keys go to its edge instead of one step from the cursor: with 2 to
  // 5 selected, left ends at 2 and right at 5.
  if (event->matches(QKeySequence::MoveToPreviousChar))
    return move(m_secret.HasSelection() ? m_secret.SelectionStart() : cursor - 1, false);
  if (event->matches(QKeySequence::MoveToNextChar))
    return move(m_secret.HasSelection() ? m_secret.SelectionEnd() : cursor + 1, false);
  if (event->matches(QKeySequence::SelectPreviousChar)) return move(cursor - 1, true);
  if (event->matches(QKeySequence::SelectNextChar)) return move(cursor + 1, true);
  // These delete through the clipboard in QLineEdit; a secret field deletes without it.
  if (MatchesAny(event, {QKeySequence::DeleteEndOfLine, QKeySequence::DeleteEndOfWord})) return remove(cursor, length);
  if (event->matches(QKeySequence::DeleteStartOfWord)) return remove(0, cursor);
  if (event->matches(QKeySequence::DeleteCompleteLine)) return remove(0, length);
  // Backspace is matched by key alone, whatever the modifiers, so the word and line deletions have
  // to be tested before this point.
  if (event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Delete)) {
    if (!editable) return true;
    const bool forward = event->key() != Qt::Key_Backspace;
    const int oldLength = m_secret.Length();
    int start = m_secret.SelectionStart();
    int removed = m_secret.SelectionEnd() - start;
    // With no selection a single character goes: backspace with the cursor at 4 reports position
    // 3. At the start of the text this gives -1, which Edited does not use unless the store
    // reports a change.
    if (removed == 0) {
      start = forward ? cursor : cursor - 1;
      removed = 1;
    }
    Edited(forward ? m_secret.DeleteForward() : m_secret.DeleteBackward(), oldLength, start, removed);
    return true;
  }
  const QString typed = event->text();
  const bool command = (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
  if (typed.isEmpty() || command) return false;
  // A character beyond the 16-bit range arrives as two units, such as D83D DE00 for U+1F600. They
  // are joined first because half a pair would not pass as printable.
  const char32_t first = typed.size() > 1 && typed.at(0).isHighSurrogate() && typed.at(1).isLowSurrogate()
                             ? QChar::surrogateToUcs4(typed.at(0), typed.at(1))
                             : typed.at(0).unicode();
  // Enter, Tab and Escape carry control characters as their text; they are reported as unhandled
  // and so go on to the parent.
  if (!QChar::isPrint(first)) return false;
  if (editable) InsertSecret(typed);
  return true;
}

// The inserted text takes the place of the selection, whose start and size are therefore read
// before the store changes. An empty text returns early and leaves the selection alone.
void CDragDropEdit::InsertSecret(const QString& text) {
  if (text.isEmpty() || isReadOnly()) return;
  const CStr utf8 = Utf8Of(text);
  const int oldLength = m_secret.Length();
  const int start = m_secret.SelectionStart();
  const int removed = m_secret.SelectionEnd() - start;
  m_secret.SetMaxLength(maxLength());
  Edited(m_secret.Insert(utf8, utf8.GetLength()), oldLength, start, removed);
}

// The common end of every change to the secret. position and removed describe the replaced range
// in terms of the old text, and oldLength is the length before the change. If nothing changed,
// only the cursor is reported and no text signal is sent.
void CDragDropEdit::Edited(bool changed, int oldLength, int position, int removed) {
  if (!changed) {
    CursorMoved();
    return;
  }
  ScrollToCursor();
  RestartCaret();
  update();
  if (QAccessible::isActive()) {
    // Worked out from lengths, not from the text handed in: 8 characters with 3 removed and 7
    // afterwards means 7 - (8 - 3) = 2 inserted.
    const int inserted = m_secret.Length() - (oldLength - removed);
    // The removal is announced before the insertion at the same position, so a client that follows
    // the text can apply both in turn.
    if (removed > 0) {
      QAccessibleTextRemoveEvent gone(this, position, MaskText(removed));
      QAccessible::updateAccessibility(&gone);
    }
    if (inserted > 0) {
      QAccessibleTextInsertEvent added(this, position, MaskText(inserted));
      QAccessible::updateAccessibility(&added);
    }
  }
  // The signals carry no text: whoever needs it reads it with GetText.
  emit textEdited(QString());
  emit textChanged(QString());
}

// Also called when an edit changed nothing, as the cursor or selection may have moved all the
// same.
void CDragDropEdit::CursorMoved() {
  ScrollToCursor();
  RestartCaret();
  update();
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent moved(this, m_secret.GetCursor());
    QAccessible::updateAccessibility(&moved);
  }
}

void CDragDropEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!IsSecret()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  if (isReadOnly()) {
    event->ignore();
    return;
  }
  // The range to replace is given relative to the cursor: cursor 5, start -2 and length 2 select 3
  // to 5. The commit then overwrites that selection, or the branch below removes it if there is no
  // commit text. Text still being composed is not stored.
  if (event->replacementLength() > 0) {
    const int from = m_secret.GetCursor() + event->replacementStart();
    m_secret.SetSelection(from, from + event->replacementLength());
  }
  if (!event->commitString().isEmpty()) {
    InsertSecret(event->commitString());
  } else if (m_secret.HasSelection() && event->replacementLength() > 0) {
    const int oldLength = m_secret.Length();
    const int start = m_secret.SelectionStart();
    const int removed = m_secret.SelectionEnd() - start;
    Edited(m_secret.Remove(start, start + removed), oldLength, start, removed);
  }
  event->accept();
}

QVariant CDragDropEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (!IsSecret()) return QLineEdit::inputMethodQuery(query);
  switch (query) {
    case Qt::ImEnabled:
      return !isReadOnly();
    case Qt::ImHints:
      return static_cast<int>(inputMethodHints());
    // The real caret position in widget coordinates, which lets the input method place its window
    // beside it.
    case Qt::ImCursorRectangle: {
      const QRect text = TextRect();
      return QRect(CharacterX(m_secret.GetCursor()), text.top(), 1, text.height());
    }
    // Position and surrounding text are answered as if the field were empty, so the input method
    // learns neither the content nor where in it the cursor stands.
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
      return 0;
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor:
      return QString();
    default:
      return QLineEdit::inputMethodQuery(query);
  }
}

void CDragDropEdit::mousePressEvent(QMouseEvent* event) {
  // Whoever switched dragging on since registration, a secret never starts a drag.
  if (IsSecret()) setDragEnabled(false);
  if (!IsSecret()) {
    QLineEdit::mousePressEvent(event);
    return;
  }
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  m_selecting = true;
  m_secret.MoveCursor(PositionAt(qRound(event->position().x())), (event->modifiers() & Qt::ShiftModifier) != 0);
  CursorMoved();
  event->accept();
}

void CDragDropEdit::mouseMoveEvent(QMouseEvent* event) {
  if (!IsSecret()) {
    QLineEdit::mouseMoveEvent(event);
    return;
  }
  // m_selecting is set by a left press in this field, so a move with the button held from
  // elsewhere selects nothing.
  if (m_selecting && (event->buttons() & Qt::LeftButton) != 0) {
    m_secret.MoveCursor(PositionAt(qRound(event->position().x())), true);
    CursorMoved();
  }
  event->accept();
}

void CDragDropEdit::mouseReleaseEvent(QMouseEvent* event) {
  // QLineEdit publishes a mouse selection as the X11 primary selection on release; a secret
  // field never does.
  if (IsSecret()) {
    if (event->button() == Qt::LeftButton) m_selecting = false;
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

// A double click does not set m_selecting, so moving the mouse with the button still down leaves
// everything selected.
void CDragDropEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!IsSecret()) {
    QLineEdit::mouseDoubleClickEvent(event);
    return;
  }
  // A password has no words to pick: a double click takes all of it.
  if (event->button() == Qt::LeftButton) SelectAll();
  event->accept();
}

void CDragDropEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (!IsSecret()) return;
  const Qt::FocusReason reason = event->reason();
  // Arriving by keyboard selects everything, so typing replaces the old secret. After a click the
  // selection is left to mousePressEvent.
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
    m_secret.SelectAll();
  CursorMoved();
}

void CDragDropEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (!IsSecret()) return;
  m_caretTimer.stop();
  m_caretShown = false;
  m_selecting = false;
  update();
}

void CDragDropEdit::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_caretTimer.timerId()) {
    m_caretShown = !m_caretShown;
    update();
    return;
  }
  QLineEdit::timerEvent(event);
}

// Every edit and cursor move shows the caret at once and restarts its rhythm, so it does not
// vanish while someone types. A flash time of 1000 ms toggles it every 500; below 2 the timer
// stops and the caret stays lit.
void CDragDropEdit::RestartCaret() {
  if (!hasFocus()) return;
  m_caretShown = true;
  const int flash = QApplication::cursorFlashTime();
  if (flash >= 2)
    m_caretTimer.start(flash / 2, this);
  else
    m_caretTimer.stop();
}

// The area both painting and hit testing start from: the style's contents rectangle less the text
// margins and the fixed margins above.
QRect CDragDropEdit::TextRect() const {
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  contents = contents.marginsRemoved(textMargins());
  return contents.adjusted(kHorizontalMargin, kVerticalMargin, -kHorizontalMargin, -kVerticalMargin);
}

int CDragDropEdit::MaskAdvance() const { return fontMetrics().horizontalAdvance(MaskText(1)); }

// Distance in pixels from the start of the text to the character at index, before scrolling.
// Visible text is added up one character at a time, just as paintEvent draws it, so caret and
// characters line up. Without echo everything sits at 0.
int CDragDropEdit::TextOffset(int index) const {
  index = std::clamp(index, 0, m_secret.Length());
  switch (echoMode()) {
    case QLineEdit::NoEcho:
      return 0;
    case QLineEdit::Normal: {
      const QFontMetrics metrics = fontMetrics();
      int offset = 0;
      for (int i = 0; i < index; ++i) {
        const char32_t c = m_secret.CharAt(i);
        QString glyph = QString::fromUcs4(&c, 1);
        offset += metrics.horizontalAdvance(glyph);
        Wipe(glyph);
      }
      return offset;
    }
    default:
      return index * MaskAdvance();
  }
}

int CDragDropEdit::CharacterX(int index) const {
  return TextRect().x() - m_scroll + TextOffset(index);
}

// The inverse of CharacterX: finds the boundary nearest to x. With characters 10 wide and relative
// = 27, the distances 17, 7 and 3 lead to position 3; the next one is 13, and as 40 lies past 27
// the search ends.
int CDragDropEdit::PositionAt(int x) const {
  const int relative = x - TextRect().x() + m_scroll;
  int best = 0;
  int bestDistance = std::abs(relative);
  int previous = 0;
  for (int i = 1; i <= m_secret.Length(); ++i) {
    const int offset = TextOffset(i);
    // Without echo every offset is 0, so the loop stops at once and a click gives position 0.
    if (offset == previous) break;
    const int distance = std::abs(relative - offset);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    } else if (offset > relative) {
      break;
    }
    previous = offset;
  }
  return best;
}

void CDragDropEdit::ScrollToCursor() {
  const int width = TextRect().width();
  const int total = TextOffset(m_secret.Length());
  const int caret = TextOffset(m_secret.GetCursor());
  if (total < width) {
    m_scroll = 0;
    return;
  }
  // The least scroll that brings the caret back into view: with width 100 and caret 180, 180 - 100
  // + 1 = 81 puts it on the last visible pixel, 99.
  if (caret - m_scroll >= width) m_scroll = caret - width + 1;
  if (caret < m_scroll) m_scroll = caret;
  // After a deletion the old scroll may reach past the text, and this pulls it back. The extra 1
  // keeps a pixel free for a caret behind the last character.
  m_scroll = std::clamp(m_scroll, 0, total - width + 1);
}

void CDragDropEdit::paintEvent(QPaintEvent* event) {
  if (!IsSecret()) {
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  const QRect area = TextRect();
  // A character scrolled partly out of view is still drawn in full; the clip keeps it off the
  // frame.
  painter.setClipRect(area);
  const QFontMetrics metrics = fontMetrics();
  const int top = area.y() + (area.height() - metrics.height() + 1) / 2;
  const QPalette::ColorGroup group = !isEnabled()        ? QPalette::Disabled
                                     : isActiveWindow() ? QPalette::Active
                                                         : QPalette::Inactive;
  const QPalette colours = palette();
  const int start = m_secret.SelectionStart();
  const int end = m_secret.SelectionEnd();
  const QString mask = MaskText(1);
  const bool plain = echoMode() == QLineEdit::Normal;
  if (echoMode() != QLineEdit::NoEcho) {
    // One character at a time, so that no run of the secret is ever laid out in one string.
    int x = area.x() - m_scroll;
    for (int i = 0; i < m_secret.Length() && x < area.right(); ++i) {
      QString glyph = mask;
      if (plain) {
        const char32_t c = m_secret.CharAt(i);
        glyph = QString::fromUcs4(&c, 1);
      }
      const int advance = metrics.horizontalAdvance(glyph);
      // Characters that lie wholly left of the visible area are measured but not drawn, since
      // their widths still place the ones after them.
      if (x + advance >= area.x()) {
        const bool selected = i >= start && i < end;
        if (selected) painter.fillRect(QRect(x, top, advance, metrics.height()), colours.brush(group, QPalette::Highlight));
        painter.setPen(colours.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(QPoint(x, top + metrics.ascent()), glyph);
      }
      if (plain) Wipe(glyph);
      x += advance;
    }
  }
  if (hasFocus() && m_caretShown && !isReadOnly()) {
    const int width = std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
    painter.fillRect(QRect(CharacterX(m_secret.GetCursor()), top, width, metrics.height()),
                     colours.color(group, QPalette::Text));
  }
}

void CDragDropEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // popup returns at once, so the menu has to delete itself on closing rather than be deleted
  // here.
  menu->popup(event->globalPos());
}

bool CDragDropEdit::AcceptsDrop(const QDropEvent* event) const {
  return m_registered && event->mimeData() != nullptr && event->mimeData()->hasText();
}

// Returns true once the event has been answered here. False means an ordinary field with
// acceptable text, where the caller lets QLineEdit decide and show the drop position.
bool CDragDropEdit::AnswerDrag(QDragMoveEvent* event) {
  if (!AcceptsDrop(event)) {
    event->ignore();
    return true;
  }
  if (!IsSecret()) return false;
  if (isReadOnly())
    event->ignore();
  else
    event->acceptProposedAction();
  return true;
}

void CDragDropEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (!AnswerDrag(event)) QLineEdit::dragEnterEvent(event);
}

void CDragDropEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (!AnswerDrag(event)) QLineEdit::dragMoveEvent(event);
}

void CDragDropEdit::dropEvent(QDropEvent* event) {
  const QString line = AcceptsDrop(event) ? DroppedLine(event->mimeData()->text()) : QString();
  // Refuses drops without text, drops made only of line breaks, and drops on a read-only secret
  // field. The read-only case of an ordinary field is left to QLineEdit.
  if (line.isEmpty() || (IsSecret() && isReadOnly())) {
    event->ignore();
    return;
  }
  if (IsSecret()) {
    // The cursor goes to the drop point without extending a selection, so the text is inserted
    // there.
    m_secret.MoveCursor(PositionAt(qRound(event->position().x())), false);
    InsertSecret(line);
    // Reported as a copy even if a move was proposed, so that the source does not remove its text.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return;
  }
  // QLineEdit inserts the dropped text as it is, line breaks included; it gets the first line.
  QMimeData firstLine;
  firstLine.setText(line);
  // The substitute event and its data live on the stack, which is enough because QLineEdit handles
  // them within the call. The resulting action and acceptance are copied back, as the drag source
  // only hears of the original event.
  QDropEvent drop(event->position(), event->possibleActions(), &firstLine, event->buttons(), event->modifiers());
  drop.setDropAction(event->dropAction());
  QLineEdit::dropEvent(&drop);
  event->setDropAction(drop.dropAction());
  event->setAccepted(drop.isAccepted());
}

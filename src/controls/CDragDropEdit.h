// A one-line edit field that takes text dropped onto it, and in password fields keeps its text
// from ever leaving it.
//
// Until SetDragDropMode registers it, it is an ordinary QLineEdit that accepts no drops. Once
// registered, text dropped on it is inserted where it lands (one line of it: the field holds
// one line). Mode bit 0 lets the user drag selected text out of the field. Mode bit 1
// marks a field holding a secret, as the password fields use it (mode 2).
//
// A secret field keeps, edits and paints its text itself, in a CSecretText in secure memory:
// QLineEdit's own text stays empty, so no QString, undo step or text layout ever holds the
// secret. It shows one mask character per character (the style's password character, which
// CDlgItem::SetPasswordChar sets) in the Password echo modes, the characters themselves in
// Normal echo mode (drawn one at a time), nothing in NoEcho. Its text is never dragged out,
// copied or cut, by keys, the context menu or the X11 primary selection; there is no undo.
// textChanged and textEdited are emitted with an empty text; assistive technology learns that
// it is a password field and one mask character per character, never the text.
//
// Read and set the text of a secret field through GetText and SetText (or the CSecretTextControl
// interface), the caret and selection through GetSel, SetSel and SelectAll: QLineEdit's own
// text functions do not see it. Text set through QLineEdit::setText moves into the secure
// store at once.
#pragma once

#include <QBasicTimer>
#include <QLineEdit>

#include "CSecretText.h"
#include "corvella/CStr.h"
#include "framework/CSecretTextControl.h"

class QMenu;

class CDragDropEdit : public QLineEdit, public CSecretTextControl {
  Q_OBJECT

 public:
  static constexpr int kModeDragOut = 1;
  static constexpr int kModeSecret = 2;

  explicit CDragDropEdit(QWidget* parent = nullptr);
  ~CDragDropEdit() override;

  // The first call stores mode and makes the field a drop target: 1. Every later call changes
  // nothing: 0. A field that becomes secret takes the text it had into the secure store.
  int SetDragDropMode(int mode);
  // The stored mode; 0 before registration.
  int GetDragDropMode() const { return m_mode; }
  bool IsRegistered() const { return m_registered; }
  bool IsSecret() const { return m_registered && (m_mode & kModeSecret) != 0; }

  // The text as UTF-8.
  CStr GetText() const;
  // Replaces the text with UTF-8 text; null empties the field.
  void SetText(const char* text);
  // Length of the text in characters (code points in a secret field, UTF-16 units otherwise).
  int GetTextLength() const;
  // The selection from start to end (characters); both the caret's position without one.
  void GetSel(int& start, int& end) const;
  // Selects from anchor to cursor, the caret at cursor; both equal place the caret only.
  void SetSel(int anchor, int cursor);
  void SelectAll();

  // CSecretTextControl: a registered secret field.
  bool HoldsSecret() const override { return IsSecret(); }
  CStr GetSecretText() const override { return GetText(); }
  void SetSecretText(const char* text) override { SetText(text); }

  // The context menu the field shows: the standard one, with cut and copy switched off in a
  // secret field. The caller owns it.
  QMenu* CreateContextMenu();

  // The text a drop inserts for dropped text: its first line that holds text, without line
  // breaks.
  static QString DroppedLine(const QString& dropped);

  // Secret fields: the left edge of character index (0 ... length) in the field's coordinates,
  // and the character position nearest to x.
  int CharacterX(int index) const;
  int PositionAt(int x) const;
  // count mask characters: what a secret field shows, and tells assistive technology, in place
  // of count characters of its text.
  QString MaskText(int count) const;

  // A secret field tells an input method that it takes hidden text, and nothing of the text.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool AcceptsDrop(const QDropEvent* event) const;
  // Answers a drag over the field; false when QLineEdit is to answer it.
  bool AnswerDrag(QDragMoveEvent* event);
  // Secret fields.
  bool HandleSecretKey(QKeyEvent* event);
  void InsertSecret(const QString& text);
  // After an edit that started at position, removed removed characters and left a text of
  // oldLength - removed + inserted characters.
  void Edited(bool changed, int oldLength, int position, int removed);
  void CursorMoved();
  void TakeLineEditText();
  QMenu* CreateSecretContextMenu();
  QRect TextRect() const;
  // Width of the text's first index characters as the field shows them.
  int TextOffset(int index) const;
  int MaskAdvance() const;
  void RestartCaret();
  void ScrollToCursor();

  int m_mode = 0;
  bool m_registered = false;
  CSecretText m_secret;
  int m_scroll = 0;  // pixels of the text scrolled out to the left
  bool m_caretShown = false;
  bool m_selecting = false;
  QBasicTimer m_caretTimer;
};

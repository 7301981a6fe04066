/*
 * Presents a secret CDragDropEdit to Qt's accessibility layer as a password text and holds no
 * state of its own: answers are computed from the widget at the time of the call. Create decides
 * whether a field gets this interface, and interface_cast then opens the text half of it.
 * Selection and caret are read with GetSel and changed with SetSel, while text is produced by
 * MaskText from a length alone, so the field's content is not read here.
 */
#include "CSecretEditAccessible.h"

#include <QFontMetrics>
#include <algorithm>

#include "CDragDropEdit.h"

CSecretEditAccessible::CSecretEditAccessible(CDragDropEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

QAccessibleInterface* CSecretEditAccessible::Create(const QString& className, QObject* object) {
  if (className != QLatin1String("CDragDropEdit")) return nullptr;
  auto* edit = qobject_cast<CDragDropEdit*>(object);
  return edit != nullptr && edit->IsSecret() ? new CSecretEditAccessible(edit) : nullptr;
}

CDragDropEdit* CSecretEditAccessible::Edit() const { return static_cast<CDragDropEdit*>(widget()); }

QAccessible::State CSecretEditAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.passwordEdit = true;
  state.editable = !Edit()->isReadOnly();
  state.readOnly = Edit()->isReadOnly();
  state.selectableText = true;
  return state;
}

QString CSecretEditAccessible::text(QAccessible::Text type) const {
  if (type == QAccessible::Value) return Edit()->MaskText(Edit()->GetTextLength());
  return QAccessibleWidget::text(type);
}

void* CSecretEditAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast to the second base matters: its subobject lies at another address than the object's
  // start, and a void pointer carries no type to correct that later.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

void CSecretEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  int start = 0;
  int end = 0;
  if (selectionIndex == 0) Edit()->GetSel(start, end);
  // An empty selection is reported as 0, 0 and not as the caret's place: a caret at 5 gives 5, 5
  // and becomes 0, 0.
  if (start == end) start = end = 0;
  *startOffset = start;
  *endOffset = end;
}

int CSecretEditAccessible::selectionCount() const {
  int start = 0;
  int end = 0;
  Edit()->GetSel(start, end);
  return start != end ? 1 : 0;
}

void CSecretEditAccessible::addSelection(int startOffset, int endOffset) { Edit()->SetSel(startOffset, endOffset); }

void CSecretEditAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex != 0) return;
  int start = 0;
  int end = 0;
  Edit()->GetSel(start, end);
  Edit()->SetSel(end, end);
}

void CSecretEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0) Edit()->SetSel(startOffset, endOffset);
}

int CSecretEditAccessible::cursorPosition() const {
  int start = 0;
  int end = 0;
  Edit()->GetSel(start, end);
  return end;
}

void CSecretEditAccessible::setCursorPosition(int position) { Edit()->SetSel(position, position); }

QString CSecretEditAccessible::text(int startOffset, int endOffset) const {
  const int length = Edit()->GetTextLength();
  startOffset = std::clamp(startOffset, 0, length);
  // The clamped start is the lower bound, so a reversed range comes out empty: with length 8, 6 to
  // 3 becomes 6 to 6. Clamping the start first also keeps the bounds in the order std::clamp
  // requires.
  endOffset = std::clamp(endOffset, startOffset, length);
  return Edit()->MaskText(endOffset - startOffset);
}

int CSecretEditAccessible::characterCount() const { return Edit()->GetTextLength(); }

QRect CSecretEditAccessible::characterRect(int offset) const {
  if (offset < 0 || offset >= Edit()->GetTextLength()) return QRect();
  const int left = Edit()->CharacterX(offset);
  const int height = Edit()->fontMetrics().height();
  const QRect local(left, (Edit()->height() - height) / 2, Edit()->CharacterX(offset + 1) - left, height);
  return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
}

int CSecretEditAccessible::offsetAtPoint(const QPoint& point) const {
  return Edit()->PositionAt(Edit()->mapFromGlobal(point).x());
}

// Scrolling is done by putting the caret at the end of the range, which also drops the selection.
void CSecretEditAccessible::scrollToSubstring(int, int endIndex) { Edit()->SetSel(endIndex, endIndex); }

QString CSecretEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = Edit()->GetTextLength();
  (void)offset;
  return QString();
}

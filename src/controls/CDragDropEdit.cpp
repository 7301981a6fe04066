#include "CDragDropEdit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStringEncoder>

#include "platform/ui/WindowText.h"

namespace {

bool IsLineBreak(QChar c) {
  return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The standard menu's cut and copy entries. Qt names its entries from 6.5 on; before, the text
// up to the shortcut is QLineEdit's own translation of the entry.
bool CopiesOut(const QAction* action) {
  const QString name = action->objectName();
  if (name == QLatin1String("edit-cut") || name == QLatin1String("edit-copy")) return true;
  const QString label = action->text().section(QLatin1Char('\t'), 0, 0);
  return !label.isEmpty() && (label == QLineEdit::tr("Cu&t") || label == QLineEdit::tr("&Copy"));
}

}  // namespace

CDragDropEdit::CDragDropEdit(QWidget* parent) : QLineEdit(parent) {
  // An unregistered field is a plain edit control: it takes no drops.
  setAcceptDrops(false);
  setDragEnabled(false);
}

int CDragDropEdit::SetDragDropMode(int mode) {
  if (m_registered) return 0;
  m_mode = mode;
  m_registered = true;
  setAcceptDrops(true);
  setDragEnabled((mode & kModeDragOut) != 0 && (mode & kModeSecret) == 0);
  return 1;
}

CStr CDragDropEdit::GetText() const {
  const QString current = text();
  if (current.isEmpty()) return CStr("");
  // Encoded straight into the secure buffer: a QByteArray in between would leave a copy of a
  // password on the ordinary heap.
  QStringEncoder encoder(QStringEncoder::Utf8);
  CStr result;
  char* buffer = result.GetBuffer(static_cast<int>(encoder.requiredSpace(current.size())));
  if (buffer == nullptr) return CStr();
  *encoder.appendToBuffer(buffer, current) = '\0';
  result.ReleaseBuffer();
  return result;
}

void CDragDropEdit::SetText(const char* text) {
  setText(FromCStr(text));
}

QString CDragDropEdit::DroppedLine(const QString& dropped) {
  qsizetype start = 0;
  while (start < dropped.size() && IsLineBreak(dropped[start])) ++start;
  qsizetype end = start;
  while (end < dropped.size() && !IsLineBreak(dropped[end])) ++end;
  return dropped.mid(start, end - start);
}

QMenu* CDragDropEdit::CreateContextMenu() {
  QMenu* menu = createStandardContextMenu();
  if (IsSecret()) {
    for (QAction* action : menu->actions()) {
      if (!CopiesOut(action)) continue;
      action->setEnabled(false);
      disconnect(action, &QAction::triggered, nullptr, nullptr);
    }
  }
  return menu;
}

void CDragDropEdit::keyPressEvent(QKeyEvent* event) {
  if (IsSecret()) {
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
      event->accept();
      return;
    }
    // These delete through the clipboard; a secret field deletes without it.
    const bool toEnd = event->matches(QKeySequence::DeleteEndOfLine);
    if (toEnd || event->matches(QKeySequence::DeleteCompleteLine)) {
      if (!isReadOnly()) {
        if (toEnd) {
          setSelection(cursorPosition(), static_cast<int>(text().size()) - cursorPosition());
        } else {
          selectAll();
        }
        del();
      }
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void CDragDropEdit::mousePressEvent(QMouseEvent* event) {
  // Whoever switched dragging on since registration, a secret never starts a drag.
  if (IsSecret()) setDragEnabled(false);
  QLineEdit::mousePressEvent(event);
}

void CDragDropEdit::mouseReleaseEvent(QMouseEvent* event) {
  // QLineEdit publishes a mouse selection as the X11 primary selection on release; in a shown
  // (normal echo) secret field that would hand the password to any program that asks.
  if (IsSecret() && event->button() == Qt::LeftButton && echoMode() == QLineEdit::Normal &&
      QGuiApplication::clipboard()->supportsSelection()) {
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void CDragDropEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

bool CDragDropEdit::AcceptsDrop(const QDropEvent* event) const {
  return m_registered && event->mimeData() != nullptr && event->mimeData()->hasText();
}

void CDragDropEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (!AcceptsDrop(event)) {
    event->ignore();
    return;
  }
  QLineEdit::dragEnterEvent(event);
}

void CDragDropEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (!AcceptsDrop(event)) {
    event->ignore();
    return;
  }
  QLineEdit::dragMoveEvent(event);
}

void CDragDropEdit::dropEvent(QDropEvent* event) {
  const QString line = AcceptsDrop(event) ? DroppedLine(event->mimeData()->text()) : QString();
  if (line.isEmpty()) {
    event->ignore();
    return;
  }
  // QLineEdit inserts the dropped text as it is, line breaks included; it gets the first line.
  QMimeData firstLine;
  firstLine.setText(line);
  QDropEvent drop(event->position(), event->possibleActions(), &firstLine, event->buttons(), event->modifiers());
  drop.setDropAction(event->dropAction());
  QLineEdit::dropEvent(&drop);
  event->setDropAction(drop.dropAction());
  event->setAccepted(drop.isAccepted());
}

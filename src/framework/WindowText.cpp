/*
 * Reads and writes the text of a widget by trying one Qt class after another with qobject_cast,
 * and converts between Qt strings and UTF-8. The getter and the setter both test for a top-level
 * window first, so such a widget yields its title whatever its class.
 */
#include "WindowText.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <cstring>

QString GetWindowText(HWND window) {
  if (window == nullptr) return QString();
  if (window->isWindow()) return window->windowTitle();
  if (auto* label = qobject_cast<QLabel*>(window)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(window)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(window)) return edit->text();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(window)) return edit->toPlainText();
  if (auto* edit = qobject_cast<QTextEdit*>(window)) return edit->toPlainText();
  if (auto* group = qobject_cast<QGroupBox*>(window)) return group->title();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(window)) return spin->text();
  if (auto* combo = qobject_cast<QComboBox*>(window)) return combo->currentText();
  return QString();
}

BOOL SetWindowText(HWND window, const QString& text) {
  if (window == nullptr) return FALSE;
  if (window->isWindow()) {
    window->setWindowTitle(text);
  } else if (auto* label = qobject_cast<QLabel*>(window)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(window)) {
    button->setText(text);
  } else if (auto* edit = qobject_cast<QLineEdit*>(window)) {
    edit->setText(text);
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(window)) {
    edit->setPlainText(text);
  } else if (auto* edit = qobject_cast<QTextEdit*>(window)) {
    edit->setPlainText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(window)) {
    group->setTitle(text);
  } else if (auto* spin = qobject_cast<QSpinBox*>(window)) {
    // toInt gives 0 for text that is no number, and setValue then moves the value into the spin
    // box's range: " 12 " becomes 12, and "abc" becomes 0 or the nearest limit.
    spin->setValue(text.trimmed().toInt());
  } else if (auto* combo = qobject_cast<QComboBox*>(window)) {
    // In a fixed combo box findText returns -1 for a text that is not among the items, which
    // clears the selection.
    if (combo->isEditable())
      combo->setEditText(text);
    else
      combo->setCurrentIndex(combo->findText(text));
  } else {
    return FALSE;
  }
  return TRUE;
}

CStr ToCStr(const QString& text) {
  QByteArray bytes = text.toUtf8();
  CStr result(bytes.constData());
  // volatile keeps the compiler from dropping the wipe of a buffer about to be freed.
  volatile char* data = bytes.data();
  // The byte array is not shared, so data() makes no copy and the zeros land in the very buffer
  // that was converted.
  for (qsizetype i = 0; i < bytes.size(); ++i) data[i] = 0;
  return result;
}

// A null pointer gives a null QString, which also counts as empty.
QString FromCStr(const char* text) { return text != nullptr ? QString::fromUtf8(text) : QString(); }

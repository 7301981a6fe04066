/*
 * Picks the starting focus in falling order of preference: the control the dialog chose, an
 * editable text field, the default button, the first button. Each candidate must be able to take
 * the focus, and the chosen control and the buttons must also not be barred.
 */
#include "StartingFocus.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

namespace {

bool CanTakeFocus(const QWidget* control) {
  // isVisibleTo asks whether the control would show with its window, so the test also works before
  // the window is on screen.
  return control->isEnabled() && control->isVisibleTo(control->window()) && control->focusPolicy() != Qt::NoFocus;
}

bool IsEditableText(const QWidget* control) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return !edit->isReadOnly();
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(control)) return !edit->isReadOnly();
  if (const auto* edit = qobject_cast<const QTextEdit*>(control)) return !edit->isReadOnly();
  return false;
}

// The window's controls in the order Tab visits them.
QList<QWidget*> TabOrder(QWidget* window) {
  QList<QWidget*> order;
  // Qt's focus chain is a ring, so the walk ends on coming back to the window.
  for (QWidget* next = window->nextInFocusChain(); next != nullptr && next != window; next = next->nextInFocusChain())
    if (next->window() == window) order.append(next);
  return order;
}

}  // namespace

bool IsBarredFromStartingFocus(const QWidget* control) {
  return qobject_cast<const QCheckBox*>(control) != nullptr || qobject_cast<const QRadioButton*>(control) != nullptr ||
         control->property(kDestructiveChoiceProperty).toBool();
}

QWidget* StartingFocus(QWidget* window, QWidget* chosen) {
  if (chosen != nullptr && CanTakeFocus(chosen) && !IsBarredFromStartingFocus(chosen)) return chosen;
  const QList<QWidget*> order = TabOrder(window);
  for (QWidget* control : order)
    if (CanTakeFocus(control) && IsEditableText(control)) return control;
  QPushButton* firstButton = nullptr;
  for (QWidget* control : order) {
    auto* button = qobject_cast<QPushButton*>(control);
    if (button == nullptr || !CanTakeFocus(button) || IsBarredFromStartingFocus(button)) continue;
    // A default button wins wherever it stands in the order; the first usable one is only
    // remembered meanwhile.
    if (button->isDefault()) return button;
    if (firstButton == nullptr) firstButton = button;
  }
  return firstButton;
}

#include "CDialogWindowAccessible.h"

#include "CDialogWindow.h"

CDialogWindowAccessible::CDialogWindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Dialog) {}

QAccessibleInterface* CDialogWindowAccessible::Create(const QString& className, QObject* object) {
  // The factory is asked once per class of the object's hierarchy; the window class itself
  // has no meta-object of its own, so it is asked as a QDialog.
  if (className != QLatin1String("QDialog")) return nullptr;
  auto* window = dynamic_cast<CDialogWindow*>(object);
  return window != nullptr ? new CDialogWindowAccessible(window) : nullptr;
}

QList<QWidget*> CDialogWindowAccessible::ShownChildren() const {
  QList<QWidget*> shown;
  for (QObject* object : widget()->children()) {
    auto* control = qobject_cast<QWidget*>(object);
    if (control != nullptr && !control->isWindow() && !control->isHidden()) shown.append(control);
  }
  return shown;
}

int CDialogWindowAccessible::childCount() const { return static_cast<int>(ShownChildren().size()); }

QAccessibleInterface* CDialogWindowAccessible::child(int index) const {
  const QList<QWidget*> shown = ShownChildren();
  if (index < 0 || index >= shown.size()) return nullptr;
  return QAccessible::queryAccessibleInterface(shown.at(index));
}

int CDialogWindowAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child == nullptr) return -1;
  return static_cast<int>(ShownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
}

/*
 * Rebuilds the list of children on each query through one shared filter, so that count, lookup by
 * index and index of a child agree as long as no control is shown or hidden in between.
 */
#include "CShownChildrenAccessible.h"

#include <QWidget>

CShownChildrenAccessible::CShownChildrenAccessible(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role) {}

QList<QWidget*> CShownChildrenAccessible::ShownChildren() const {
  QList<QWidget*> shown;
  for (QObject* object : widget()->children()) {
    auto* control = qobject_cast<QWidget*>(object);
    // isHidden reads the control's own flag, so children of a window not yet shown still count.
    if (control != nullptr && !control->isWindow() && !control->isHidden()) shown.append(control);
  }
  return shown;
}

int CShownChildrenAccessible::childCount() const { return static_cast<int>(ShownChildren().size()); }

QAccessibleInterface* CShownChildrenAccessible::child(int index) const {
  const QList<QWidget*> shown = ShownChildren();
  if (index < 0 || index >= shown.size()) return nullptr;
  return QAccessible::queryAccessibleInterface(shown.at(index));
}

int CShownChildrenAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child == nullptr) return -1;
  // An object that is no widget casts to null, which the list never holds, giving -1.
  return static_cast<int>(ShownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
}

#include "CDialogWindowAccessible.h"

#include <QGroupBox>

#include "CDialogWindow.h"
#include "CGroupBoxAccessible.h"

CDialogWindowAccessible::CDialogWindowAccessible(QWidget* window)
    : CShownChildrenAccessible(window, QAccessible::Dialog) {}

QAccessibleInterface* CDialogWindowAccessible::Create(const QString& className, QObject* object) {
  // A group box is asked for under its own class name, before Qt's own interface for it.
  if (className == QLatin1String("QGroupBox")) {
    auto* box = qobject_cast<QGroupBox*>(object);
    return box != nullptr && dynamic_cast<CDialogWindow*>(box->window()) != nullptr ? new CGroupBoxAccessible(box)
                                                                                     : nullptr;
  }
  // The factory is asked once per class of the object's hierarchy; the window class itself
  // has no meta-object of its own, so it is asked as a QDialog.
  if (className != QLatin1String("QDialog")) return nullptr;
  auto* window = dynamic_cast<CDialogWindow*>(object);
  return window != nullptr ? new CDialogWindowAccessible(window) : nullptr;
}

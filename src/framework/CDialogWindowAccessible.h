// CDialogWindowAccessible: how a dialog window appears to assistive technology. Controls the
// dialog hid (placeholders a dialog does not use, a box it does not offer) are left out of its
// children, so that a screen reader never lands on something the user cannot see; the same
// goes for the controls inside its group boxes (CGroupBoxAccessible).
#pragma once

#include "CShownChildrenAccessible.h"

class CDialogWindowAccessible : public CShownChildrenAccessible {
 public:
  explicit CDialogWindowAccessible(QWidget* window);

  // The accessibility factory: an interface for a dialog window of the framework and for a
  // group box inside one, null for anything else.
  static QAccessibleInterface* Create(const QString& className, QObject* object);
};

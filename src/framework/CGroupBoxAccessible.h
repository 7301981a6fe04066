// CGroupBoxAccessible: a group box of a framework dialog as assistive technology sees it. It
// reads as Qt's own group box does (its title as the name; a check box when it can be checked,
// with its state and the toggle action), and leaves the controls the dialog hid inside it out
// of its children, as the dialog window does with its own.
#pragma once

#include <QStringList>

#include "CShownChildrenAccessible.h"

class QGroupBox;

class CGroupBoxAccessible : public CShownChildrenAccessible {
 public:
  explicit CGroupBoxAccessible(QGroupBox* box);

  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text kind) const override;
  QStringList actionNames() const override;
  void doAction(const QString& action) override;

 private:
  QGroupBox* Box() const;
};

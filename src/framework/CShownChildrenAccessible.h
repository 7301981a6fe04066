// CShownChildrenAccessible: a widget as assistive technology sees it, with only the controls
// that are not hidden as its children, so that a screen reader never lands on something the
// user cannot see.
#pragma once

#include <QAccessibleWidget>
#include <QList>

class CShownChildrenAccessible : public QAccessibleWidget {
 public:
  CShownChildrenAccessible(QWidget* widget, QAccessible::Role role);

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;

 private:
  QList<QWidget*> ShownChildren() const;
};

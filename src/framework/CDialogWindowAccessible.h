// CDialogWindowAccessible: how a dialog window appears to assistive technology. Controls the
// dialog hid (placeholders a dialog does not use, a box it does not offer) are left out of its
// children, so that a screen reader never lands on something the user cannot see.
#pragma once

#include <QAccessibleWidget>
#include <QList>

class CDialogWindowAccessible : public QAccessibleWidget {
 public:
  explicit CDialogWindowAccessible(QWidget* window);

  // The accessibility factory: an interface for a dialog window of the framework, null for
  // anything else.
  static QAccessibleInterface* Create(const QString& className, QObject* object);

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;

 private:
  QList<QWidget*> ShownChildren() const;
};

// CGradientProgressAccessible: how a CGradientProgressCtrl appears to assistive technology: a
// progress bar named after the label tied to it, with its range and position; in the busy look
// an indeterminate bar (the "mixed" state, which the accessibility bus reports as
// indeterminate) with an empty range and no value, as the bar shows no position then.
#pragma once

#include <QAccessibleWidget>

class CGradientProgressCtrl;

class CGradientProgressAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit CGradientProgressAccessible(CGradientProgressCtrl* bar);

  // The accessibility factory: an interface for a CGradientProgressCtrl, null for anything else.
  static QAccessibleInterface* Create(const QString& className, QObject* object);

  QAccessible::State state() const override;
  QString text(QAccessible::Text type) const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QVariant currentValue() const override;
  // The position is the program's to set, never the user's: this does nothing.
  void setCurrentValue(const QVariant& value) override;
  QVariant maximumValue() const override;
  QVariant minimumValue() const override;
  QVariant minimumStepSize() const override;

 private:
  CGradientProgressCtrl* Bar() const;
};

/*
 * Answers accessibility queries from the live progress bar: every reply is read from the control
 * at the time of the call, and IsBusy decides between real figures and empty ones.
 */
#include "CGradientProgressAccessible.h"

#include "CGradientProgressCtrl.h"

CGradientProgressAccessible::CGradientProgressAccessible(CGradientProgressCtrl* bar)
    : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

QAccessibleInterface* CGradientProgressAccessible::Create(const QString& className, QObject* object) {
  if (className != QLatin1String("CGradientProgressCtrl")) return nullptr;
  auto* bar = qobject_cast<CGradientProgressCtrl*>(object);
  return bar != nullptr ? new CGradientProgressAccessible(bar) : nullptr;
}

// The cast relies on the constructor, which takes nothing but a CGradientProgressCtrl.
CGradientProgressCtrl* CGradientProgressAccessible::Bar() const { return static_cast<CGradientProgressCtrl*>(widget()); }

QAccessible::State CGradientProgressAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.focusable = false;
  state.checkStateMixed = Bar()->IsBusy();
  return state;
}

QString CGradientProgressAccessible::text(QAccessible::Text type) const {
  // Matches what the bar draws, such as "25%", and is empty when no text style is set.
  if (type == QAccessible::Value) return Bar()->IsBusy() ? QString() : Bar()->text();
  return QAccessibleWidget::text(type);
}

void* CGradientProgressAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast must come before the conversion to void*, as this second base lies at a different
  // address from the object's start.
  if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QVariant CGradientProgressAccessible::currentValue() const {
  // GetPos clamps, so after a reset this gives the minimum, not QProgressBar's value below it.
  return Bar()->IsBusy() ? QVariant() : QVariant(Bar()->GetPos());
}

void CGradientProgressAccessible::setCurrentValue(const QVariant&) {}

QVariant CGradientProgressAccessible::maximumValue() const {
  return Bar()->IsBusy() ? 0 : Bar()->maximum();
}

QVariant CGradientProgressAccessible::minimumValue() const {
  return Bar()->IsBusy() ? 0 : Bar()->minimum();
}

QVariant CGradientProgressAccessible::minimumStepSize() const { return 0; }

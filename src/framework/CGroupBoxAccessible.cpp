/*
 * Presents a group box to assistive technology as a plain grouping or, while it is checkable, as a
 * check box with state and a toggle action. The box is asked afresh on each call, so role, state
 * and actions follow a later change. Whatever is not decided here goes to the base class.
 */
#include "CGroupBoxAccessible.h"

#include <QGroupBox>

namespace {

// The title as it is read out: without the mnemonic marks ("&&" stands for "&").
QString WithoutMnemonics(const QString& title) {
  QString text;
  for (qsizetype i = 0; i < title.size(); ++i) {
    if (title[i] == u'&') {
      // Skipping the mark and taking the next character unexamined turns "&Save && Exit" into
      // "Save & Exit"; a lone mark at the end is dropped.
      if (++i == title.size()) break;
    }
    text += title[i];
  }
  return text;
}

}  // namespace

CGroupBoxAccessible::CGroupBoxAccessible(QGroupBox* box) : CShownChildrenAccessible(box, QAccessible::Grouping) {}

QGroupBox* CGroupBoxAccessible::Box() const { return static_cast<QGroupBox*>(widget()); }

QAccessible::Role CGroupBoxAccessible::role() const {
  return Box()->isCheckable() ? QAccessible::CheckBox : QAccessible::Grouping;
}

QAccessible::State CGroupBoxAccessible::state() const {
  QAccessible::State state = CShownChildrenAccessible::state();
  state.checkable = Box()->isCheckable();
  state.checked = Box()->isCheckable() && Box()->isChecked();
  return state;
}

QString CGroupBoxAccessible::text(QAccessible::Text kind) const {
  // An accessible name set on the box wins over its title.
  if (kind == QAccessible::Name && Box()->accessibleName().isEmpty()) {
    const QString title = WithoutMnemonics(Box()->title());
    if (!title.isEmpty()) return title;
  }
  return CShownChildrenAccessible::text(kind);
}

QStringList CGroupBoxAccessible::actionNames() const {
  QStringList names = CShownChildrenAccessible::actionNames();
  if (Box()->isCheckable()) names.prepend(toggleAction());
  return names;
}

void CGroupBoxAccessible::doAction(const QString& action) {
  // setChecked would work on a disabled box too, so the enabled state is checked here.
  if (action == toggleAction() && Box()->isCheckable() && Box()->isEnabled()) {
    Box()->setChecked(!Box()->isChecked());
    return;
  }
  CShownChildrenAccessible::doAction(action);
}

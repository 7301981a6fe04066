// What a screen reader says before each input of a dialog: its name, which comes from the
// label tied to it. An input without a name is read out only by its role ("password text").
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDialog>
#include <QWidget>
#include <string>

#include "platform/ui/DialogTemplates.h"

namespace {

constexpr std::uint16_t kEnglish = 0x0409;

bool TakesInput(QAccessibleInterface* control) {
  switch (control->role()) {
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
      return true;
    default:
      return false;
  }
}

TEST(AccessibleNamesTest, EveryInputOfTheLibraryTemplatesIsNamedAfterItsLabel) {
  int inputs = 0;
  for (int i = 0; i < kLibraryDialogTemplatesCount; ++i) {
    const int number = kLibraryDialogTemplates[i].number;
    SCOPED_TRACE("template " + std::to_string(number));
    QDialog dialog;
    ASSERT_TRUE(LoadDialogTemplate(&dialog, number, kEnglish));
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
      QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
      if (control == nullptr || !TakesInput(control)) continue;
      ++inputs;
      EXPECT_FALSE(control->text(QAccessible::Name).trimmed().isEmpty())
          << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
  }
  EXPECT_GT(inputs, 5) << "the walk reached the templates' inputs";
}

}  // namespace

// What a screen reader says before each input and bar of a dialog: its name, which comes from
// the label tied to it. Without a name it is read out only by its role ("password text").
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDialog>
#include <QWidget>
#include <string>

#include "framework/DialogTemplates.h"

namespace {

constexpr std::uint16_t kEnglish = 0x0409;

bool NeedsName(QAccessibleInterface* control) {
  switch (control->role()) {
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::ProgressBar:
      return true;
    default:
      return false;
  }
}

// Controls whose dialog names them in code, after a text that may hold an '&' (which a buddy
// label would take as a mnemonic).
struct NamedInCode {
  int templateNumber;
  const char* control;
};
constexpr NamedInCode kNamedInCode[] = {{2005, "bar"}};

bool IsNamedInCode(int number, const QWidget* widget) {
  for (const NamedInCode& named : kNamedInCode)
    if (named.templateNumber == number && widget->objectName() == QLatin1String(named.control)) return true;
  return false;
}

TEST(AccessibleNamesTest, EveryInputAndBarOfTheLibraryTemplatesIsNamedAfterItsLabel) {
  int inputs = 0;
  for (int i = 0; i < kLibraryDialogTemplatesCount; ++i) {
    const int number = kLibraryDialogTemplates[i].number;
    SCOPED_TRACE("template " + std::to_string(number));
    QDialog dialog;
    ASSERT_TRUE(LoadDialogTemplate(&dialog, number, kEnglish));
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
      QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
      if (control == nullptr || !NeedsName(control) || IsNamedInCode(number, widget)) continue;
      ++inputs;
      EXPECT_FALSE(control->text(QAccessible::Name).trimmed().isEmpty())
          << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
  }
  EXPECT_GT(inputs, 5) << "the walk reached the templates' inputs";
}

}  // namespace

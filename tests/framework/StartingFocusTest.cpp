/*
 * Checks which control gets the keyboard focus when a dialog opens. The first test builds a small
 * window for each table row, lets the row change it, and compares the answer of StartingFocus with
 * the control the row names. The second runs each library template as a real modal dialog and
 * reads the focus from within, through steps given to a driver before DoModal blocks. Both hold to
 * one order: an editable field, then the default button.
 */
#include "framework/StartingFocus.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>

#include "framework/CDialog.h"
#include "framework/DialogTemplates.h"
#include "support/DialogDriver.h"

namespace {

// A window whose controls are made in tab order by the case; the case names the one expected.
struct Window {
  // Held by value and parent of the controls, so its destructor deletes them; the pointers below
  // own nothing.
  QWidget root;
  QCheckBox* box = nullptr;
  // Stays null without withEdit, so a case that touches the field must ask for it.
  QLineEdit* edit = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;

  Window(bool withEdit) {
    auto* layout = new QVBoxLayout(&root);
    box = new QCheckBox("Do not show again", &root);
    layout->addWidget(box);
    if (withEdit) {
      edit = new QLineEdit(&root);
      layout->addWidget(edit);
    }
    ok = new QPushButton("OK", &root);
    ok->setDefault(true);
    layout->addWidget(ok);
    cancel = new QPushButton("Cancel", &root);
    layout->addWidget(cancel);
  }
};

// Whether window has a default push button that can take the focus.
bool HasUsableDefault(QWidget* window) {
  // isVisibleTo tells whether the button would show if the window did, so the result does not
  // depend on the window being on screen.
  for (const QPushButton* button : window->findChildren<QPushButton*>())
    if (button->isDefault() && button->isEnabled() && button->isVisibleTo(window)) return true;
  return false;
}

}  // namespace

TEST(StartingFocusTest, EntryFieldElseDefaultButtonNeverABoxOrADestructiveChoice) {
  struct Case {
    const char* name;
    bool withEdit;
    std::function<QWidget*(Window&)> prepare;  // returns the control the dialog's code chose
    std::function<QWidget*(Window&)> expected;
  };
  const Case cases[] = {
      {"the box comes first in tab order", false, [](Window&) -> QWidget* { return nullptr; },
       [](Window& w) -> QWidget* { return w.ok; }},
      {"a dialog for entering text", true, [](Window&) -> QWidget* { return nullptr; },
       [](Window& w) -> QWidget* { return w.edit; }},
      {"a read-only field is no entry", true,
       [](Window& w) -> QWidget* {
         w.edit->setReadOnly(true);
         return nullptr;
       },
       [](Window& w) -> QWidget* { return w.ok; }},
      {"a destructive default button", false,
       [](Window& w) -> QWidget* {
         // The mark outweighs being the default: Cancel is expected although it is no default
         // button.
         w.ok->setProperty(kDestructiveChoiceProperty, true);
         return nullptr;
       },
       [](Window& w) -> QWidget* { return w.cancel; }},
      {"a disabled default button", false,
       [](Window& w) -> QWidget* {
         w.ok->setEnabled(false);
         return nullptr;
       },
       [](Window& w) -> QWidget* { return w.cancel; }},
      {"the code chose the box", false, [](Window& w) -> QWidget* { return w.box; },
       [](Window& w) -> QWidget* { return w.ok; }},
      {"the code chose a destructive button", false,
       [](Window& w) -> QWidget* {
         w.cancel->setProperty(kDestructiveChoiceProperty, true);
         return w.cancel;
       },
       [](Window& w) -> QWidget* { return w.ok; }},
      {"the code chose another button", true, [](Window& w) -> QWidget* { return w.cancel; },
       [](Window& w) -> QWidget* { return w.cancel; }},
      {"only a box", false,
       [](Window& w) -> QWidget* {
         // The window is never shown, so isVisible is false for all its controls; the explicit
         // hide is what sets the two buttons apart from the box. Null is then expected, not the
         // box.
         w.ok->hide();
         w.cancel->hide();
         return nullptr;
       },
       [](Window&) -> QWidget* { return nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window window(c.withEdit);
    QWidget* chosen = c.prepare(window);
    // expected looks at the same window after prepare has changed it, since its controls live only
    // for this round.
    EXPECT_EQ(StartingFocus(&window.root, chosen), c.expected(window));
  }
}

// Every template of the library, opened without any code of its dialog: the framework alone
// puts the focus on an entry field or the default button, never on a check box.
TEST(StartingFocusTest, EveryLibraryTemplateStartsOnAFieldOrTheDefaultButton) {
  for (int i = 0; i < kLibraryDialogTemplatesCount; ++i) {
    const int number = kLibraryDialogTemplates[i].number;
    SCOPED_TRACE("template " + std::to_string(number));
    CDialog dialog(number);
    DialogDriver driver;
    driver.WaitForModal({.templateId = number})
        .Do([](DriverWindow& w) {
          // For a top-level window this is the child that has the focus or will get it on
          // activation, so the check does not need the window to be active.
          QWidget* focus = w.Window()->focusWidget();
          // A template without a control that takes the focus (the splash window's) has none.
          const auto children = w.Window()->findChildren<QWidget*>();
          if (std::none_of(children.begin(), children.end(),
                           [](QWidget* child) { return child->isVisible() && child->focusPolicy() != Qt::NoFocus; })) {
            // The return leaves only this step. Escape still follows and closes the dialog, as it
            // does when the assertion below fails.
            EXPECT_EQ(focus, nullptr);
            return;
          }
          ASSERT_NE(focus, nullptr);
          EXPECT_FALSE(IsBarredFromStartingFocus(focus)) << focus->objectName().toStdString();
          const auto* button = qobject_cast<QPushButton*>(focus);
          const auto* edit = qobject_cast<QLineEdit*>(focus);
          // Three starts are accepted: the default button, an editable field, or any push button
          // where the window has no default button that could take the focus.
          EXPECT_TRUE((button != nullptr && button->isDefault()) || (edit != nullptr && !edit->isReadOnly()) ||
                      (button != nullptr && !HasUsableDefault(w.Window())))
              << focus->objectName().toStdString();
        })
        .Key(Qt::Key_Escape)
        .WaitForClose();
    dialog.DoModal();
    // Shows that the steps ran to their end; otherwise the expectations inside them could be
    // skipped unnoticed.
    EXPECT_TRUE(driver.Finished());
  }
}

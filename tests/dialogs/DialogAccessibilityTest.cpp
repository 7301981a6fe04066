// The standard dialogs as a screen reader meets them: the status icon says what kind of
// dialog it is, and controls the dialog hid are not there at all.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGroupBox>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "corvella/CConfig.h"
#include "corvella/CProductContext.h"
#include "corvella/CUIContext.h"
#include "corvella/Resources.h"
#include "corvella/StandardDialogs.h"
#include "corvella/Status.h"
#include "framework/WinDefs.h"
#include "support/DialogDriver.h"
#include "support/PrivateRegistry.h"
#include "support/ScopedLanguage.h"

namespace {

// The widgets of every object in the accessible tree below node.
void CollectTree(QAccessibleInterface* node, std::vector<QWidget*>& widgets) {
  // The walk goes depth first and adds each child before its own children. The starting node
  // itself is not recorded.
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    if (child == nullptr) continue;
    // Objects that are not widgets are left out of the list, but their children are still visited.
    if (auto* widget = qobject_cast<QWidget*>(child->object())) widgets.push_back(widget);
    CollectTree(child, widgets);
  }
}

TEST(DialogAccessibilityTest, StatusIconsTellTheKindAndHiddenControlsStayOutOfTheTree) {
  // The status icon shows the context's icon.
  static CUIContext context;
  // The context is static, so the functions in the table can use it without capturing it.
  context.m_hIcon = Corvella_LoadIcon(128);
  struct Case {
    const char* name;
    std::function<void()> open;
    int templateId;
    // The control that shows the icon. Its id equals the template's only for the message dialog.
    int iconId;
    std::uint16_t language;
    const char* iconName;
  };
  // Each kind is opened in English and German. "Information" is the same word in both, so only the
  // question and the error show that the name follows the language.
  const Case cases[] = {
      {"message", [] { Corvella_MessageDlg(&context, "Saved.", nullptr, nullptr, 0); }, 2003, 2003, 0, "Information"},
      {"message, German", [] { Corvella_MessageDlg(&context, "Gespeichert.", nullptr, nullptr, 0); }, 2003, 2003, 1,
       "Information"},
      {"question", [] { Corvella_QuestionDlg(&context, "Go on?", 1, nullptr, nullptr, 0); }, 2008, 2012, 0,
       "Question"},
      {"question, German", [] { Corvella_QuestionDlg(&context, "Weiter?", 1, nullptr, nullptr, 0); }, 2008, 2012,
       1, "Frage"},
      {"error", [] { Corvella_ErrorDlg(&context, "It failed.", 0); }, 2004, 2016, 0, "Error"},
      {"error, German", [] { Corvella_ErrorDlg(&context, "Fehlgeschlagen.", 0); }, 2004, 2016, 1, "Fehler"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedLanguage language(c.language);
    DialogDriver driver;
    driver.WaitForModal({.templateId = c.templateId})
        .Do([&](DriverWindow& w) {
          QAccessibleInterface* icon = QAccessible::queryAccessibleInterface(w.Control(c.iconId));
          // A failed ASSERT leaves only this function. The queued Escape still runs, so the dialog
          // closes and the test can end.
          ASSERT_NE(icon, nullptr);
          EXPECT_EQ(icon->text(QAccessible::Name).toStdString(), c.iconName);

          std::vector<QWidget*> tree;
          CollectTree(QAccessible::queryAccessibleInterface(w.Window()), tree);
          // Without at least one hidden widget the loop over the tree would prove nothing, so they
          // are counted first.
          int hidden = 0;
          // isHidden tells whether the widget itself was hidden, which does not depend on whether
          // its window is on the screen.
          for (QWidget* widget : w.Window()->findChildren<QWidget*>()) hidden += widget->isHidden() ? 1 : 0;
          EXPECT_GT(hidden, 0) << "the dialog hides a control it does not use";
          for (QWidget* widget : tree)
            EXPECT_FALSE(widget->isHidden()) << widget->metaObject()->className() << " "
                                             << widget->objectName().toStdString();
        })
        .Key(Qt::Key_Escape);
    // The dialog opens only now, after its steps are queued, and the call returns once Escape has
    // closed it.
    c.open();
    EXPECT_TRUE(driver.Finished());
  }
}

TEST(DialogAccessibilityTest, ControlsHiddenInsideAGroupBoxStayOutOfTheTree) {
  // The start options without the hidden start: its check box is hidden inside the group box
  // that stays.
  constexpr int kStartOptions = 113;
  constexpr int kGroup = 2066;
  constexpr int kAutostart = 1029;
  constexpr int kStartHidden = 1030;
  PrivateRegistry registry;
  CConfig config("Software/Corvella/Coffer/6");
  CProductContext product;
  product.m_pConfig = &config;
  DialogDriver driver;
  driver.WaitForModal({.templateId = kStartOptions})
      .Do([&](DriverWindow& w) {
        auto* box = qobject_cast<QGroupBox*>(w.Control(kGroup));
        ASSERT_NE(box, nullptr);
        ASSERT_FALSE(box->isHidden());
        ASSERT_TRUE(w.Control(kStartHidden)->isHidden());
        // The case depends on this parent: the hidden box has to sit inside a group that stays
        // visible, not directly in the dialog.
        ASSERT_EQ(w.Control(kStartHidden)->parentWidget(), box);

        std::vector<QWidget*> tree;
        CollectTree(QAccessible::queryAccessibleInterface(w.Window()), tree);
        auto inTree = [&](QWidget* widget) { return std::find(tree.begin(), tree.end(), widget) != tree.end(); };
        EXPECT_TRUE(inTree(box));
        // The visible neighbour has to remain, so the group may not simply drop all its children.
        EXPECT_TRUE(inTree(w.Control(kAutostart)));
        EXPECT_FALSE(inTree(w.Control(kStartHidden)));
        for (QWidget* widget : tree)
          EXPECT_FALSE(widget->isHidden()) << widget->metaObject()->className() << " "
                                           << widget->objectName().toStdString();

        // The box still reads as a group box, and its children and their indexes agree.
        QAccessibleInterface* group = QAccessible::queryAccessibleInterface(box);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        // The title can hold an ampersand that marks the access key; a screen reader is given the
        // name without it.
        EXPECT_EQ(group->text(QAccessible::Name), box->title().remove(QLatin1Char('&')));
        EXPECT_FALSE(group->state().checkable);
        ASSERT_GT(group->childCount(), 0);
        // A left-out child must not leave a gap: count, position and parent have to describe the
        // same shortened list, or a reader stepping through it would lose its place.
        for (int i = 0; i < group->childCount(); ++i) {
          QAccessibleInterface* child = group->child(i);
          ASSERT_NE(child, nullptr);
          EXPECT_EQ(group->indexOfChild(child), i);
          EXPECT_EQ(child->parent(), group);
        }
        // The hidden box still has a parent widget in the group, but asking for its position gives
        // -1, as for a stranger.
        EXPECT_EQ(group->indexOfChild(QAccessible::queryAccessibleInterface(w.Control(kStartHidden))), -1);

        // A box that can be checked reads as a check box and toggles as one.
        box->setCheckable(true);
        // Qt checks a group box when it is made checkable, so it is unchecked here and the toggle
        // below has a change to make.
        box->setChecked(false);
        // The same interface object is asked as before, so the role has to follow the box's
        // present state and may not be fixed when the interface is made.
        EXPECT_EQ(group->role(), QAccessible::CheckBox);
        EXPECT_TRUE(group->state().checkable);
        EXPECT_FALSE(group->state().checked);
        ASSERT_NE(group->actionInterface(), nullptr);
        EXPECT_TRUE(group->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        group->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(group->state().checked);
        // The box is put back as it was, so the dialog is left in its normal state before Cancel.
        box->setCheckable(false);
      })
      .Click(IDCANCEL);
  // The autostart name keeps the group visible, and the final 0 hides only the hidden start inside
  // it.
  EXPECT_EQ(Corvella_ConfigMiscDlg(nullptr, &product, "Coffer", "CorvellaCoffer", 0), RESULT_CANCELLED);
  EXPECT_TRUE(driver.Finished());
}

}  // namespace

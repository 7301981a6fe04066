// The standard dialogs as a screen reader meets them: the status icon says what kind of
// dialog it is, and controls the dialog hid are not there at all.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "corvella/CUIContext.h"
#include "corvella/Resources.h"
#include "corvella/StandardDialogs.h"
#include "framework/WinDefs.h"
#include "support/DialogDriver.h"
#include "support/ScopedLanguage.h"

namespace {

// The widgets of every object in the accessible tree below node.
void CollectTree(QAccessibleInterface* node, std::vector<QWidget*>& widgets) {
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    if (child == nullptr) continue;
    if (auto* widget = qobject_cast<QWidget*>(child->object())) widgets.push_back(widget);
    CollectTree(child, widgets);
  }
}

TEST(DialogAccessibilityTest, StatusIconsTellTheKindAndHiddenControlsStayOutOfTheTree) {
  // The status icon shows the context's icon.
  static CUIContext context;
  context.m_hIcon = Corvella_LoadIcon(128);
  struct Case {
    const char* name;
    std::function<void()> open;
    int templateId;
    int iconId;
    std::uint16_t language;
    const char* iconName;
  };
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
          ASSERT_NE(icon, nullptr);
          EXPECT_EQ(icon->text(QAccessible::Name).toStdString(), c.iconName);

          std::vector<QWidget*> tree;
          CollectTree(QAccessible::queryAccessibleInterface(w.Window()), tree);
          int hidden = 0;
          for (QWidget* widget : w.Window()->findChildren<QWidget*>()) hidden += widget->isHidden() ? 1 : 0;
          EXPECT_GT(hidden, 0) << "the dialog hides a control it does not use";
          for (QWidget* widget : tree)
            EXPECT_FALSE(widget->isHidden()) << widget->metaObject()->className() << " "
                                             << widget->objectName().toStdString();
        })
        .Key(Qt::Key_Escape);
    c.open();
    EXPECT_TRUE(driver.Finished());
  }
}

}  // namespace

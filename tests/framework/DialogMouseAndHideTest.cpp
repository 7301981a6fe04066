// What the window framework offers dialogs that collect mouse movements and wizards: moves over
// the dialog's own area reach it, a hidden modal dialog keeps its loop, and an up-down control
// steps the number in its buddy edit.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "ProbeDialog.h"
#include "framework/CUpDownCtrl.h"
#include "support/DialogDriver.h"

namespace {

TEST(DialogMouseTest, MovesOverTheWindowAndItsStaticsReachTheDialogOthersDoNot) {
  struct Case {
    const char* name;
    int id;  // 0: a point of the window's margin
    bool reaches;
  };
  const Case cases[] = {
      {"window margin", 0, true}, {"static text", 1001, true}, {"picture", 1002, true},
      {"push button", 1003, false}, {"edit", 1005, false},     {"progress bar", 1007, false},
      {"default button", IDOK, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeDialog dialog;
    QPoint expected(1, 1);
    DialogDriver driver;
    driver.WaitForModal({.templateId = 60001});
    if (c.id == 0) {
      driver.MoveMouse({expected});
    } else {
      driver.Do([&](DriverWindow& w) { expected = w.Rect(c.id).center(); }).MoveMouseOver(c.id);
    }
    driver.Do([](DriverWindow&) {}).Key(Qt::Key_Escape);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.Finished());
    ASSERT_EQ(dialog.m_moves.size(), c.reaches ? 1u : 0u);
    if (c.reaches) {
      EXPECT_EQ(dialog.m_moves[0].x, expected.x()) << "client coordinates of the window";
      EXPECT_EQ(dialog.m_moves[0].y, expected.y());
    }
  }
}

// A wizard's first page steps aside while the second runs modally; its own loop ends only with
// EndDialog: after it came back, or while it is still hidden.
TEST(DialogHideTest, AHiddenModalDialogKeepsItsLoopUntilEndDialog) {
  for (const bool endWhileHidden : {false, true}) {
    SCOPED_TRACE(endWhileHidden ? "ended while hidden" : "shown again, then ended");
    ProbeDialog first;
    int nestedResult = 0;
    bool hiddenMeanwhile = false;
    first.m_onCommand = [&](ProbeDialog& self, int id, int code) {
      if (id != 1003 || code != BN_CLICKED) return;
      EXPECT_TRUE(self.ShowWindow(SW_HIDE));
      ProbeDialog second(60002, self.GetSafeHwnd());
      second.m_onInit = [&](ProbeDialog&) { hiddenMeanwhile = !self.GetSafeHwnd()->isVisible(); };
      nestedResult = second.DoModal();
      if (endWhileHidden)
        self.EndDialog(IDOK);
      else
        self.ShowWindow(SW_SHOW);
    };
    DialogDriver driver;
    driver.WaitForModal({.templateId = 60001})
        .Click(1003)
        .WaitForModal({.templateId = 60002})
        .Do([](DriverWindow& w) { EXPECT_TRUE(w.Window()->isVisible()); })
        .Click(IDOK);
    if (!endWhileHidden)
      driver.WaitForModal({.templateId = 60001, .isNew = false})
          .Do([](DriverWindow& w) { EXPECT_TRUE(w.Window()->isVisible()); })
          .Click(IDCANCEL);
    EXPECT_EQ(first.DoModal(), endWhileHidden ? IDOK : IDCANCEL);
    EXPECT_TRUE(driver.Finished());
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_EQ(nestedResult, IDOK);
    EXPECT_EQ(first.m_destroyed, 1);
  }
}

struct UpDownFixture {
  QWidget window;
  QLineEdit* edit = new QLineEdit(&window);
  CUpDownCtrl* upDown = new CUpDownCtrl(&window);
  UpDownFixture() {
    edit->setGeometry(0, 0, 80, 24);
    upDown->setGeometry(80, 0, 18, 24);
    upDown->SetBuddy(edit);
    upDown->SetRange(100, 0);  // reversed on purpose: the control orders it
    window.show();
  }
  QToolButton* Arrow(Qt::ArrowType arrow) const {
    for (QToolButton* button : upDown->findChildren<QToolButton*>())
      if (button->arrowType() == arrow) return button;
    return nullptr;
  }
};

TEST(UpDownCtrlTest, ArrowsAndArrowKeysStepTheBuddysNumberWithinTheRange) {
  UpDownFixture f;
  EXPECT_EQ(f.upDown->GetLower(), 0);
  EXPECT_EQ(f.upDown->GetUpper(), 100);
  f.upDown->SetPos(5);
  EXPECT_EQ(f.edit->text(), "5");

  QTest::mouseClick(f.Arrow(Qt::UpArrow), Qt::LeftButton);
  EXPECT_EQ(f.edit->text(), "6");
  QTest::keyClick(f.edit, Qt::Key_Down);
  QTest::keyClick(f.edit, Qt::Key_Down);
  EXPECT_EQ(f.edit->text(), "4");

  // Typed text stays as typed; a step starts from it, clamped.
  f.edit->setText("150");
  EXPECT_EQ(f.upDown->GetPos(), 100);
  QTest::mouseClick(f.Arrow(Qt::UpArrow), Qt::LeftButton);
  EXPECT_EQ(f.edit->text(), "100");
  f.edit->setText("0");
  QTest::mouseClick(f.Arrow(Qt::DownArrow), Qt::LeftButton);
  EXPECT_EQ(f.edit->text(), "0");
  // No number in the buddy: the control's own position.
  f.edit->setText("");
  QTest::keyClick(f.edit, Qt::Key_Up);
  EXPECT_EQ(f.edit->text(), "1");

  f.upDown->setEnabled(false);
  QTest::keyClick(f.edit, Qt::Key_Up);
  EXPECT_EQ(f.edit->text(), "1") << "a disabled control does not step";
}

}  // namespace

/*
 * Runs whole dialogs built from the test templates and checks the result, the commands they
 * received and the state left behind. In the driven tests the steps are queued on a DialogDriver
 * before DoModal is called, because DoModal returns only once the dialog has ended; the steps then
 * run inside its loop. ProbeDialog records what reaches it and outlives its window, so the tests
 * read its members after DoModal. Behaviour that must happen inside a handler is plugged in
 * through the probe's hooks for initialisation, commands and timers.
 */
#include "framework/CDialog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <stdexcept>

#include "ProbeDialog.h"
#include "support/DialogDriver.h"
#include "support/TestProgressBar.h"

namespace {

// Centres of two rectangles lie within a pixel of each other on both axes.
void ExpectSameCentre(const QRect& a, const QRect& b) {
  // Left plus right is twice the centre, so nothing is halved or rounded and a limit of 2 means
  // one pixel. An owner at x 60 with width 500 has edges 60 and 559, sum 619; a dialog with sum
  // 620 still passes.
  EXPECT_LE(std::abs((a.left() + a.right()) - (b.left() + b.right())), 2) << "horizontally";
  EXPECT_LE(std::abs((a.top() + a.bottom()) - (b.top() + b.bottom())), 2) << "vertically";
}

// Looks through the pairs that ProbeDialog::OnCommand recorded; neither the order nor the number
// of repeats matters.
bool Received(const ProbeDialog& dialog, int id, int code) {
  for (const auto& command : dialog.m_commands)
    if (command.first == id && command.second == code) return true;
  return false;
}

}  // namespace

TEST(CDialogTest, EndingsGiveTheirResults) {
  struct Case {
    const char* name;
    // Only queues steps on the driver, so it has to be called before DoModal.
    std::function<void(DialogDriver&)> end;
    int expected;
  };
  const Case cases[] = {
      {"OK button", [](DialogDriver& d) { d.Click(IDOK); }, IDOK},
      {"Cancel button", [](DialogDriver& d) { d.Click(IDCANCEL); }, IDCANCEL},
      {"Enter clicks the default button", [](DialogDriver& d) { d.Key(Qt::Key_Return); }, IDOK},
      {"Escape", [](DialogDriver& d) { d.Key(Qt::Key_Escape); }, IDCANCEL},
      {"close box", [](DialogDriver& d) { d.Do([](DriverWindow& w) { w.Window()->close(); }); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh dialog for each case, so that m_destroyed counts from zero.
    ProbeDialog dialog;
    DialogDriver driver;
    driver.WaitForModal({.templateId = 60001});
    c.end(driver);
    driver.WaitForClose();
    EXPECT_EQ(dialog.DoModal(), c.expected);
    EXPECT_TRUE(driver.Finished());
    // Each ending must destroy the window exactly once and leave the dialog object without a
    // handle.
    EXPECT_EQ(dialog.m_destroyed, 1);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
  }
}

TEST(CDialogTest, EnterWithoutDefaultButtonIsOkAndADisabledDefaultButtonSwallowsIt) {
  ProbeDialog plain(60002);
  DialogDriver driver;
  // Qt reports the keypad's key as Key_Enter and the main one as Key_Return; this test uses one in
  // each half.
  driver.WaitForModal({.templateId = 60002}).Key(Qt::Key_Enter).WaitForClose();
  EXPECT_EQ(plain.DoModal(), IDOK);
  EXPECT_TRUE(Received(plain, IDOK, BN_CLICKED));

  ProbeDialog disabled;
  // The button is disabled during initialisation, before the driver presses its first key.
  disabled.m_onInit = [](ProbeDialog& d) { d.Item(IDOK).Enable(FALSE); };
  DialogDriver second;
  second.WaitForModal({.templateId = 60001})
      .Key(Qt::Key_Return)
      .Do([](DriverWindow& w) { EXPECT_TRUE(w.Window()->isVisible()); })
      .Key(Qt::Key_Escape);
  // IDCANCEL shows that Escape ended the dialog and that the Return before it did not.
  EXPECT_EQ(disabled.DoModal(), IDCANCEL);
  EXPECT_FALSE(Received(disabled, IDOK, BN_CLICKED));
}

TEST(CDialogTest, EndDialogInsideInitialisationNeverShowsTheWindow) {
  ProbeDialog dialog;
  // Starts as true so that the test also fails if the hook is never run.
  bool shown = true;
  dialog.m_onInit = [&](ProbeDialog& d) {
    d.EndDialog(42);
    shown = d.GetSafeHwnd()->isVisible();
  };
  EXPECT_EQ(dialog.DoModal(), 42);
  EXPECT_FALSE(shown);
}

TEST(CDialogTest, MissingTemplateGivesMinusOne) {
  ProbeDialog dialog(65000);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_FALSE(dialog.Create());
}

TEST(CDialogTest, ControlsReachTheDialogAsCommandsById) {
  ProbeDialog dialog;
  DialogDriver driver;
  driver.WaitForModal()
      .Click(1003)
      .Click(1004)
      .Type(1005, "x")
      .Do([](DriverWindow& w) {
        // The ASSERT below leaves only this lambda. The Cancel click that ends the modal loop is a
        // step of its own.
        CDialog* d = CDialog::FromHandle(w.Window());
        ASSERT_NE(d, nullptr);
        d->Item(1006).AddString("first");
        d->Item(1006).AddString("second");
        d->Item(1006).SetCurSel(1);
      })
      .Click(IDCANCEL);
  dialog.DoModal();
  EXPECT_TRUE(Received(dialog, 1003, BN_CLICKED));
  EXPECT_TRUE(Received(dialog, 1004, BN_CLICKED));
  EXPECT_TRUE(Received(dialog, 1005, EN_CHANGE));
  // The list is changed only by the program in this test, so a selection made in code must notify
  // the dialog too.
  EXPECT_TRUE(Received(dialog, 1006, LBN_SELCHANGE));
  EXPECT_TRUE(Received(dialog, IDCANCEL, BN_CLICKED));
}

TEST(CDialogTest, DataExchangeRoundTrip) {
  ProbeDialog dialog;
  DialogDriver driver;
  driver.WaitForModal()
      .Do([](DriverWindow& w) {
        // The probe's starting values, "initial", checked and 7, must be in the controls before
        // the first step runs.
        EXPECT_EQ(w.Text(1005), "initial");
        EXPECT_TRUE(w.Checked(1004));
        EXPECT_EQ(w.Position(1008), 7);
      })
      .Do([](DriverWindow& w) { static_cast<QLineEdit*>(w.Control(1005))->clear(); })
      .Type(1005, "Grüße")
      .Click(1004)
      .Do([](DriverWindow& w) { CDialog::FromHandle(w.Window())->SetDlgItemInt(1008, 42); })
      .Click(IDOK);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // Compared byte for byte, so the umlaut and the sharp s must come back from the edit as the same
  // UTF-8.
  EXPECT_STREQ(static_cast<const char*>(dialog.m_text), "Grüße");
  EXPECT_EQ(dialog.m_check, BST_UNCHECKED);
  EXPECT_EQ(dialog.m_number, 42);
}

TEST(CDialogTest, ANumberFieldWithoutANumberKeepsTheDialogOpen) {
  ProbeDialog dialog;
  // Makes the probe exchange edit 1005 with m_number and leave the spin box out, so only the edit
  // decides the number.
  dialog.m_editIsNumber = true;
  DialogDriver driver;
  driver.WaitForModal()
      .Do([](DriverWindow& w) { static_cast<QLineEdit*>(w.Control(1005))->setText("12x"); })
      .Click(IDOK)
      .Do([](DriverWindow& w) {
        EXPECT_TRUE(w.Window()->isVisible());
        // The refused OK puts the focus on the field that has to be corrected. The next text, " -5
        // ", shows that blanks around a number are accepted.
        EXPECT_EQ(w.Window()->focusWidget(), w.Control(1005));
        static_cast<QLineEdit*>(w.Control(1005))->setText(" -5 ");
      })
      .Click(IDOK);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_number, -5);
}

TEST(CDialogTest, ControlBindingFindsPromotedWidgetsAndRejectsOtherKinds) {
  // Replaces the probe's exchange with a single binding whose control id can be changed between
  // two exchanges on the same window.
  struct BindingDialog : ProbeDialog {
    CTestProgressBar* m_custom = nullptr;
    int m_bindTo = 1009;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, m_bindTo, m_custom); }
  } dialog;
  ASSERT_TRUE(dialog.Create());
  // The pointer is already bound when Create returns; the test has not called UpdateData yet.
  ASSERT_NE(dialog.m_custom, nullptr);
  EXPECT_EQ(dialog.m_custom, dialog.GetDlgItem(1009));
  // 1007 is a plain progress bar, not the promoted class.
  dialog.m_bindTo = 1007;
  // Runs the exchange again with the wrong kind of control. It must fail and also reset the
  // pointer, which would otherwise still point to control 1009.
  EXPECT_FALSE(dialog.UpdateData(FALSE));
  EXPECT_EQ(dialog.m_custom, nullptr);
  dialog.DestroyWindow();
}

TEST(CDialogTest, F1ReachesTheHelpHandlerFromAnyControl) {
  ProbeDialog dialog;
  DialogDriver driver;
  driver.WaitForModal()
      .Key(Qt::Key_F1)
      .Type(1005, "a")
      .Key(Qt::Key_F1)
      .Key(Qt::Key_Escape);
  dialog.DoModal();
  // One request for each F1: the first with the initial focus, the second after typing into the
  // edit.
  EXPECT_EQ(dialog.m_helpRequests, 2);
}

TEST(CDialogTest, TimersFireUntilKilledAndEndWithTheWindow) {
  ProbeDialog dialog;
  dialog.m_onInit = [](ProbeDialog& d) {
    EXPECT_EQ(d.SetTimer(100, 5), 100u);
    // Zero is the failure value of SetTimer, so it cannot serve as a timer id.
    EXPECT_EQ(d.SetTimer(0, 5), 0u);
  };
  dialog.m_onTimer = [](ProbeDialog& d, UINT_PTR id) {
    // The probe stores the id before it calls this hook, so a size of 3 means the third tick. The
    // first KillTimer finds the timer, the second finds nothing.
    if (d.m_timers.size() == 3) {
      EXPECT_TRUE(d.KillTimer(id));
      EXPECT_FALSE(d.KillTimer(id));
      d.EndDialog(IDOK);
    }
  };
  DialogDriver driver;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_timers, (std::vector<UINT_PTR>{100, 100, 100}));
  // Without a window there is nothing to attach a timer to, so the call fails.
  EXPECT_EQ(dialog.SetTimer(100, 5), 0u);
}

TEST(CDialogTest, CentresOnTheOwnerOrElseOnTheScreen) {
  QWidget owner;
  owner.setGeometry(60, 80, 500, 400);
  owner.show();
  QRect around;
  QRect placed;
  QWidget* parent = nullptr;
  {
    ProbeDialog dialog(60001, &owner);
    DialogDriver driver;
    driver.WaitForModal()
        .Do([&](DriverWindow& w) {
          // Measured while the dialog is open, because its window no longer exists after DoModal.
          around = owner.frameGeometry();
          placed = w.Window()->frameGeometry();
          parent = w.Window()->parentWidget();
        })
        .Key(Qt::Key_Escape);
    dialog.DoModal();
  }
  EXPECT_EQ(parent, &owner);
  ExpectSameCentre(placed, around);

  ProbeDialog alone;
  DialogDriver driver;
  driver.WaitForModal()
      .Do([&](DriverWindow& w) {
        around = w.Window()->screen()->availableGeometry();
        placed = w.Window()->frameGeometry();
        parent = w.Window()->parentWidget();
      })
      .Key(Qt::Key_Escape);
  alone.DoModal();
  // The variable still held the owner from the first half, so null also proves that the second
  // step ran.
  EXPECT_EQ(parent, nullptr);
  ExpectSameCentre(placed, around);
}

TEST(CDialogTest, NestedModalDialogsAreDrivenLevelByLevel) {
  ProbeDialog outer;
  int innerResult = 0;
  outer.m_onCommand = [&](ProbeDialog&, int id, int code) {
    // The OK click that ends the outer dialog arrives here too and must not open another inner
    // one.
    if (id != 1003 || code != BN_CLICKED) return;
    ProbeDialog inner(60002);
    innerResult = inner.DoModal();
  };
  DialogDriver driver;
  // The inner DoModal runs inside the outer click's handler, and the driver carries on in that
  // nested loop. The outer window was met before, hence isNew = false when it is awaited again.
  driver.WaitForModal({.templateId = 60001})
      .Click(1003)
      .WaitForModal({.templateId = 60002})
      .Do([](DriverWindow& w) { EXPECT_EQ(w.Title(), "Fixed"); })
      .Click(IDOK)
      .WaitForModal({.templateId = 60001, .isNew = false})
      .Click(IDOK);
  EXPECT_EQ(outer.DoModal(), IDOK);
  EXPECT_EQ(innerResult, IDOK);
  EXPECT_TRUE(driver.Finished());
}

TEST(CDialogTest, AnExceptionInAHandlerEndsTheDialogAndLeavesDoModal) {
  ProbeDialog dialog;
  dialog.m_onCommand = [](ProbeDialog&, int id, int) {
    // Thrown before the probe reaches CDialog::OnCommand. Qt's event loop does not support
    // exceptions passing through it, so the dialog must end and DoModal must deliver the exception
    // to its caller.
    if (id == 1003) throw std::runtime_error("handler failed");
  };
  DialogDriver driver;
  driver.WaitForModal().Click(1003);
  EXPECT_THROW(dialog.DoModal(), std::runtime_error);
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(CDialogTest, TheWatchdogClosesAWindowThatNeverMatchesAndFailsTheTest) {
  // The dialog uses template 60001, so the wait for 59999 cannot succeed and no step would close
  // it. The macro expects exactly one non-fatal failure containing the text below, and the 300 ms
  // limit keeps the test short.
  EXPECT_NONFATAL_FAILURE(
      {
        ProbeDialog dialog;
        DialogDriver driver(300);
        driver.WaitForModal({.templateId = 59999});
        dialog.DoModal();
      },
      "no progress after 300 ms at the step: wait for a modal window of template 59999");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

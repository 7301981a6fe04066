/*
 * Exercises what CDialogEx adds to a dialog: its opening position, control updates, named timers,
 * help requests, window messages and an input filter. ProbeDialogEx overrides the hooks to count
 * or record calls and runs callbacks that a test sets before opening it. The modal tests prepare a
 * DialogDriver and then block in DoModal, while the message test creates the window modeless and
 * sends to it directly.
 */
#include "CDialogEx.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <QWidget>
#include <string>
#include <vector>

#include "WindowUtils.h"
#include "support/CStrText.h"
#include "support/DialogDriver.h"
#include "support/TestTemplates.h"

namespace {

// A CDialogEx on the test template 60001 that records its hooks.
class ProbeDialogEx : public CDialogEx {
 public:
  // The base constructor runs before the test templates are put in use, so the template may only
  // be needed once the window is created.
  explicit ProbeDialogEx(HWND owner = nullptr) : CDialogEx(60001, owner) { UseTestDialogTemplates(); }

  int m_check = BST_UNCHECKED;
  int m_updates = 0;
  int m_applies = 0;
  // Returned by OnApplyControls: with 1 the members are written to the controls afterwards, with 0
  // the controls stay as they are.
  int m_applyResult = 0;
  int m_helpRequests = 0;
  std::vector<std::string> m_timerNames;
  std::vector<std::string> m_hooks;
  std::function<void(ProbeDialogEx&)> m_onInit;
  std::function<void(ProbeDialogEx&, const CStr&)> m_onNamedTimer;

  using CDialogEx::OnInitDialog;

 protected:
  BOOL OnInitDialog() override {
    // The base goes first, so that a callback finds the dialog set up and can start timers.
    CDialogEx::OnInitDialog();
    if (m_onInit) m_onInit(*this);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, 1004, m_check); }
  void OnUpdateControls() override {
    ++m_updates;
    // This reads the member and not the box, so the box has to be exchanged into m_check before
    // the hook runs.
    Item(1003).Enable(m_check == BST_CHECKED);
  }
  int OnApplyControls() override {
    ++m_applies;
    // Only the member changes here. A tick that appears in the control therefore proves that
    // ApplyControls wrote it back.
    m_check = BST_CHECKED;
    return m_applyResult;
  }
  void OnHelpRequest() override { ++m_helpRequests; }
  void OnNamedTimer(const CStr& name) override {
    // The name is recorded before the callback runs, so a callback that counts the names includes
    // the current one.
    m_timerNames.push_back(Text(name));
    if (m_onNamedTimer) m_onNamedTimer(*this, name);
  }
  void OnSystemAbout() override { m_hooks.push_back("about"); }
  LRESULT OnRegisteredMessage(WPARAM wParam, LPARAM) override {
    m_hooks.push_back("registered");
    // The added 1 shows that the hook's own result travels back to the sender: 41 comes back as
    // 42.
    return static_cast<LRESULT>(wParam) + 1;
  }
  BOOL OnQueryEndSession(WPARAM, LPARAM) override {
    m_hooks.push_back("end session");
    // FALSE is returned so that the test can see the refusal reach the sender.
    return FALSE;
  }
  void OnSuspend() override { m_hooks.push_back("suspend"); }
};

}  // namespace

TEST(CDialogExTest, APositionGivenIsWhereItOpensAndComesBackAsWhereItWasLeft) {
  ProbeDialogEx dialog;
  // The point works in both directions: it gives the opening place, and after DoModal it holds the
  // place where the window was last, here 210, 140.
  POINT position{123, 77};
  DialogDriver driver;
  driver.WaitForModal()
      .Do([](DriverWindow& w) {
        POINT shown;
        GetWindowPos(w.Window(), &shown);
        EXPECT_EQ(shown.x, 123);
        EXPECT_EQ(shown.y, 77);
        MoveWindowTo(w.Window(), 210, 140);
      })
      .Key(Qt::Key_Escape);
  EXPECT_EQ(dialog.DoModal(7, &position, "IDH_SAMPLE"), IDCANCEL);
  EXPECT_EQ(position.x, 210);
  EXPECT_EQ(position.y, 140);
  EXPECT_EQ(dialog.GetModalValue(), 7);
  EXPECT_EQ(Text(dialog.GetHelpArgument()), "IDH_SAMPLE");
}

TEST(CDialogExTest, NoPositionOrMinusOneMeansTheDefaultPlacement) {
  ProbeDialogEx dialog;
  // The pair -1, -1 counts as no position, yet the point is still overwritten with the real place
  // on closing.
  POINT position{-1, -1};
  POINT centred{};
  DialogDriver driver;
  driver.WaitForModal()
      .Do([&](DriverWindow& w) { GetWindowPos(w.Window(), &centred); })
      .Key(Qt::Key_Escape);
  dialog.DoModal(0, &position, nullptr);
  EXPECT_NE(centred.x, -1);
  EXPECT_EQ(position.x, centred.x);
  EXPECT_EQ(position.y, centred.y);
}

TEST(CDialogExTest, UpdateAndApplyControlsOnlyWhileInitialised) {
  ProbeDialogEx dialog;
  // There is no window yet, so neither call may reach its hook.
  dialog.UpdateControls();
  dialog.ApplyControls();
  EXPECT_EQ(dialog.m_updates + dialog.m_applies, 0);

  DialogDriver driver;
  driver.WaitForModal()
      .Do([&](DriverWindow& w) {
        EXPECT_FALSE(w.Enabled(1003));  // the first paint updated the controls once
        EXPECT_EQ(dialog.m_updates, 1);
      })
      .Click(1004)
      .Do([&](DriverWindow& w) {
        // Ticking the box does not enable 1003 by itself; UpdateControls has to fetch the new
        // state first.
        dialog.UpdateControls();
        EXPECT_TRUE(w.Enabled(1003));
        // OnApplyControls ticks the box in the member; 0 leaves the control, 1 writes it.
        CDialog::FromHandle(w.Window())->CheckDlgButton(1004, BST_UNCHECKED);
        dialog.ApplyControls();
        EXPECT_FALSE(w.Checked(1004));
        dialog.m_applyResult = 1;
        dialog.ApplyControls();
        EXPECT_TRUE(w.Checked(1004));
      })
      .Key(Qt::Key_Escape);
  dialog.DoModal();
  // The count is taken after the dialog has closed, to show that a later call no longer reaches
  // the hook.
  const int updates = dialog.m_updates;
  dialog.UpdateControls();
  EXPECT_EQ(dialog.m_updates, updates);
  EXPECT_FALSE(dialog.IsInitialized());
}

TEST(CDialogExTest, NamedTimers) {
  ProbeDialogEx dialog;
  std::vector<UINT_PTR> ids;
  std::size_t afterSameName = 0;
  dialog.m_onInit = [&](ProbeDialogEx& d) {
    // A minute is far longer than the test runs, so "Blink" is there for its id and the list and
    // is expected never to fire.
    ids.push_back(d.SetNamedTimer("Blink", 60000, 0));
    ids.push_back(d.SetNamedTimer("Blink", 60000, 0));
    afterSameName = d.NamedTimers().size();
    ids.push_back(d.SetNamedTimer("Tick", 5, 0));
    // The last argument makes this timer fire a single time, while "Tick" keeps repeating.
    ids.push_back(d.SetNamedTimer("Once", 5, 1));
  };
  dialog.m_onNamedTimer = [](ProbeDialogEx& d, const CStr& name) {
    // With "Blink" silent and "Once" recorded a single time at most, four names contain at least
    // three ticks, which is the number expected below.
    if (name == "Tick" && d.m_timerNames.size() >= 4) d.EndDialog(IDOK);
  };
  // No steps are queued, because the timer callback closes the dialog.
  DialogDriver driver;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(afterSameName, 1u);
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(ids[0], CDialogEx::kFirstNamedTimerId);
  EXPECT_EQ(ids[1], CDialogEx::kFirstNamedTimerId);  // the old one was removed first, leaving the list empty
  EXPECT_EQ(ids[2], ids[1] + 1);
  EXPECT_EQ(ids[3], ids[2] + 1);
  EXPECT_EQ(std::count(dialog.m_timerNames.begin(), dialog.m_timerNames.end(), "Once"), 1);
  EXPECT_GE(std::count(dialog.m_timerNames.begin(), dialog.m_timerNames.end(), "Tick"), 3);
  EXPECT_EQ(std::count(dialog.m_timerNames.begin(), dialog.m_timerNames.end(), "Blink"), 0);
  // Closing the dialog drops its timers, and without a window a new one is refused with the id 0.
  EXPECT_TRUE(dialog.NamedTimers().empty());
  EXPECT_EQ(dialog.SetNamedTimer("Late", 5, 0), 0u);
}

TEST(CDialogExTest, F1ReachesTheHelpRequest) {
  ProbeDialogEx dialog;
  DialogDriver driver;
  // F1 is pressed once with the dialog's initial focus and once from the edit control, so the
  // focused control must not keep the key to itself.
  driver.WaitForModal().Key(Qt::Key_F1).Type(1005, "x").Key(Qt::Key_F1).Key(Qt::Key_Escape);
  dialog.DoModal();
  EXPECT_EQ(dialog.m_helpRequests, 2);
}

TEST(CDialogExTest, WindowMessagesReachTheirHooks) {
  ProbeDialogEx dialog;
  ASSERT_TRUE(dialog.Create());
  HWND window = dialog.GetSafeHwnd();
  const UINT registered = dialog.GetRegisteredMessage();
  // The template id is part of the message name, so dialogs on different templates get different
  // messages.
  EXPECT_EQ(registered, RegisterWindowMessage("CDialogEx_WindowMessage_60001"));
  EXPECT_EQ(SendMessage(window, registered, 41, 0), 42);
  EXPECT_EQ(SendMessage(window, WM_SYSCOMMAND, 0x0010, 0), 0);
  EXPECT_EQ(SendMessage(window, WM_SYSCOMMAND, 0x0020, 0), 0);
  EXPECT_EQ(SendMessage(window, WM_QUERYENDSESSION, 0, 0), FALSE);
  EXPECT_EQ(SendMessage(window, WM_POWERBROADCAST, PBT_APMSUSPEND, 0), 0);
  EXPECT_EQ(SendMessage(window, WM_POWERBROADCAST, 7, 0), 0);
  // Two system commands and two power messages were sent, but the list holds one "about" and one
  // "suspend": the other codes pass without calling a hook.
  EXPECT_EQ(dialog.m_hooks, (std::vector<std::string>{"registered", "about", "end session", "suspend"}));
  dialog.DestroyWindow();
}

TEST(CDialogExTest, TheMessageFilterSeesControlInputFirst) {
  struct SwallowKeys : QObject {
    int seen = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      // Only key presses are held back. Mouse events pass, so the click on Cancel can still close
      // the dialog.
      if (event->type() != QEvent::KeyPress) return false;
      ++seen;
      return true;
    }
  } filter;
  ProbeDialogEx dialog;
  dialog.SetMessageFilter(&filter);
  std::string typed;
  DialogDriver driver;
  driver.WaitForModal().Type(1005, "abc").Do([&](DriverWindow& w) { typed = w.Text(1005); }).Click(IDCANCEL);
  dialog.DoModal();
  // Three typed letters give exactly three key presses, so a swallowed key is not offered to the
  // filter again for a parent window.
  EXPECT_EQ(filter.seen, 3);
  EXPECT_EQ(typed, "");
}

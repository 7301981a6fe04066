// Window properties, window messages, window texts and the event pump.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "ProbeDialog.h"
#include "framework/CWindowMessageEvent.h"
#include "framework/UiApplication.h"
#include "framework/WindowProps.h"
#include "framework/WindowText.h"
#include "support/CStrText.h"

// Values are pointer-sized: the integer 1 goes in and comes back as a pointer, hence the cast to
// intptr_t.
TEST(WindowPropsTest, SetGetRemove) {
  QWidget window;
  int value = 0;
  EXPECT_EQ(GetProp(&window, "BitmapDialog_Active"), nullptr);
  EXPECT_TRUE(SetProp(&window, "BitmapDialog_Active", 1));
  EXPECT_TRUE(SetProp(&window, "Pointer", &value));
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(GetProp(&window, "BitmapDialog_Active")), 1);
  EXPECT_EQ(GetProp(&window, "Pointer"), &value);
  // RemoveProp hands back the value it took out, so a second removal of the same name gives null.
  EXPECT_EQ(RemoveProp(&window, "Pointer"), &value);
  EXPECT_EQ(GetProp(&window, "Pointer"), nullptr);
  EXPECT_EQ(RemoveProp(&window, "Pointer"), nullptr);

  // Properties that are not ours read as absent and stay.
  window.setProperty("controlId", 5);
  EXPECT_EQ(GetProp(&window, "controlId"), nullptr);
  EXPECT_EQ(RemoveProp(&window, "controlId"), nullptr);
  EXPECT_EQ(window.property("controlId").toInt(), 5);

  EXPECT_FALSE(SetProp(nullptr, "x", 1));
  EXPECT_FALSE(SetProp(&window, nullptr, 1));
  EXPECT_EQ(GetProp(nullptr, "x"), nullptr);
}

TEST(WindowMessageTest, RegisteredNumbersAndDelivery) {
  const UINT first = RegisterWindowMessage("CDialogEx_WindowMessage_Test");
  // Registered numbers start at 0xC000, far above WM_USER + 1, so the two kinds used here cannot
  // collide. The next line shows that names match without regard to case.
  EXPECT_GE(first, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("cdialogex_windowmessage_test"), first);
  EXPECT_NE(RegisterWindowMessage("CDialogEx_WindowMessage_Other"), first);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);

  struct Receiver : ProbeDialog {
    std::vector<UINT> m_messages;
    // Records each message before acting on it, so the last entry tells what arrived most
    // recently. Only WM_USER + 1 is answered here; ProbeDialog handles the rest.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      m_messages.push_back(message);
      if (message == WM_USER + 1) return static_cast<LRESULT>(wParam + lParam);
      return ProbeDialog::WindowProc(message, wParam, lParam);
    }
  } dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(SendMessage(dialog.GetSafeHwnd(), WM_USER + 1, 40, 2), 42);
  EXPECT_EQ(SendMessage(dialog.GetSafeHwnd(), WM_HELP, 0, 0), TRUE);
  EXPECT_EQ(dialog.m_helpRequests, 1);
  // The low word carries the control 1003 and the high word the notification, which arrive as the
  // pair checked below.
  SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(1003, BN_CLICKED), 0);
  ASSERT_FALSE(dialog.m_commands.empty());
  EXPECT_EQ(dialog.m_commands.back(), std::make_pair(1003, BN_CLICKED));

  EXPECT_TRUE(PostMessage(dialog.GetSafeHwnd(), first, 0, 0));
  // Posting only queues: the last message seen is still the WM_COMMAND that SendMessage delivered
  // before it returned. The registered one arrives with the pump.
  EXPECT_EQ(dialog.m_messages.back(), static_cast<UINT>(WM_COMMAND));
  PumpWaitingMessages();
  EXPECT_EQ(dialog.m_messages.back(), first);

  QWidget plain;
  // A widget that is no dialog has nothing to answer the message, so the result is 0 rather than
  // 42.
  EXPECT_EQ(SendMessage(&plain, WM_USER + 1, 40, 2), 0);
  EXPECT_EQ(SendMessage(nullptr, WM_USER + 1, 40, 2), 0);
  EXPECT_FALSE(PostMessage(nullptr, first, 0, 0));
  dialog.DestroyWindow();
}

TEST(PumpWaitingMessagesTest, DeliversWhatWaitsAndDoesNotWaitForMore) {
  struct Counter : QObject {
    int events = 0;
    // Counts only the posted User events; anything else Qt sends goes to the base class and cannot
    // disturb the count.
    bool event(QEvent* e) override {
      if (e->type() != QEvent::User) return QObject::event(e);
      ++events;
      return true;
    }
  } counter;
  // postEvent takes ownership of each event, so they must come from the heap and are not deleted
  // here.
  for (int i = 0; i < 3; ++i) QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
  bool longTimerFired = false;
  // A minute away: a pump that waited for pending timers would hold the test that long and set the
  // flag.
  QTimer::singleShot(60000, [&] { longTimerFired = true; });
  PumpWaitingMessages();
  EXPECT_EQ(counter.events, 3);
  EXPECT_FALSE(longTimerFired);
}

TEST(WindowTextTest, EveryKindWithText) {
  QWidget window;
  window.setWindowTitle("title");
  auto* label = new QLabel("label", &window);
  auto* group = new QGroupBox("group", &window);
  auto* none = new QWidget(&window);
  EXPECT_EQ(GetWindowText(&window), "title");
  EXPECT_EQ(GetWindowText(label), "label");
  EXPECT_EQ(GetWindowText(group), "group");
  EXPECT_TRUE(SetWindowText(group, "Gruppe"));
  EXPECT_EQ(group->title(), "Gruppe");
  // A bare child widget has no text to set, and the call reports that with false.
  EXPECT_FALSE(SetWindowText(none, "x"));
  EXPECT_EQ(GetWindowText(nullptr), "");
  EXPECT_EQ(Text(ToCStr(QString::fromUtf8("Straße €"))), "Straße €");
  // QString treats null and empty as equal, so this holds for either result.
  EXPECT_EQ(FromCStr(nullptr), QString());
}

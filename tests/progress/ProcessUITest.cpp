// The process UI: the callbacks, the progress window beside its disabled owner, Cancel, busy
// mode and reports that arrive while the callback dispatches messages.
#include <gtest/gtest.h>

#include <QAccessible>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CGradientProgressCtrl.h"
#include "CProgressDialog.h"
#include "corvella/CCorvella_ProcessUI.h"
#include "corvella/CUIContext.h"
#include "corvella/Status.h"
#include "framework/CWindowMessageEvent.h"
#include "framework/WinDefs.h"
#include "support/DialogDriver.h"

namespace {

constexpr int kTemplate = CProgressDialog::kTemplate;

unsigned long UserOf(CCorvella_ProcessUI& ui) { return reinterpret_cast<unsigned long>(&ui); }

unsigned int Report(CCorvella_ProcessUI& ui, unsigned long code, unsigned long value = 0) {
  return Corvella_ProcessUI_CBFX(code, value, UserOf(ui), nullptr);
}

unsigned int ReportText(CCorvella_ProcessUI& ui, const char* text) {
  return Report(ui, PROGRESS_TEXT, reinterpret_cast<unsigned long>(text));
}

// The progress window that shows, or null.
QWidget* ProgressWindow() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->property("templateId").toInt() == kTemplate) return window;
  return nullptr;
}

int CountProgressWindows() {
  int count = 0;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->property("templateId").toInt() == kTemplate) ++count;
  return count;
}

CGradientProgressCtrl* Bar() {
  QWidget* window = ProgressWindow();
  return window != nullptr ? dynamic_cast<CGradientProgressCtrl*>(DriverWindow(window).Control(CProgressDialog::kBar))
                           : nullptr;
}

// The dialog behind the progress window, for what only the window's own code sees.
CProgressDialog* ProgressDialog() {
  return dynamic_cast<CProgressDialog*>(CDialog::FromHandle(ProgressWindow()));
}

// Reports positions as an engine's inner loop does until the callback asks to stop, or the
// driver has run all its steps (untilFinished), or its watchdog fired. Returns the last result.
unsigned int RunEngine(CCorvella_ProcessUI& ui, DialogDriver& driver, bool untilFinished = false) {
  unsigned int result = RESULT_OK;
  for (unsigned long i = 0; result == RESULT_OK && !driver.TimedOut(); ++i) {
    if (untilFinished && driver.Finished()) break;
    result = Report(ui, PROGRESS_POS, i % 100);
  }
  return result;
}

// A product's main window, shown, owning the progress window.
class ProcessUITest : public ::testing::Test {
 protected:
  ProcessUITest() {
    m_owner.resize(400, 300);
    m_owner.show();
    m_context.m_strCaption = "Disk Cloak";
    m_context.m_hOwner = &m_owner;
  }
  ~ProcessUITest() override { EXPECT_EQ(CountProgressWindows(), 0) << "a progress window was left behind"; }

  QWidget m_owner;
  CUIContext m_context;
};

}  // namespace

TEST_F(ProcessUITest, WithoutUserEveryCodeReturnsZeroAndTouchesNothing) {
  // A text report's value would be read as an address if the callback went on.
  const unsigned long codes[] = {PROGRESS_BEGIN, PROGRESS_PUSH, PROGRESS_POS, PROGRESS_TEXT, PROGRESS_POP,
                                 PROGRESS_END, PROGRESS_BEGIN_BUSY, PROGRESS_END_BUSY, 0, 999};
  for (const unsigned long code : codes) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Corvella_ProcessUI_CBFX(code, 1, 0, nullptr), RESULT_OK);
    EXPECT_EQ(Corvella_ProcessUI_CheckMessages_CBFX(code, 1, 0, nullptr), RESULT_OK);
  }
  EXPECT_EQ(ProgressWindow(), nullptr);
  EXPECT_TRUE(m_owner.isEnabled());
}

TEST_F(ProcessUITest, BarFollowsTheOverallPositionThroughSubRanges) {
  CCorvella_ProcessUI ui(&m_context);
  struct Step {
    unsigned long code;
    unsigned long value;
    int bar;
  };
  const Step steps[] = {{PROGRESS_BEGIN, 100, 0}, {PROGRESS_POS, 50, 50}, {PROGRESS_PUSH, 30, 50},
                        {PROGRESS_BEGIN, 200, 50}, {PROGRESS_POS, 100, 65}, {PROGRESS_POP, 0, 65},
                        {PROGRESS_POS, 80, 80}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.code) + " " + std::to_string(step.value));
    EXPECT_EQ(Report(ui, step.code, step.value), RESULT_OK);
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(Bar()->GetPos(), step.bar);
  }
  // The nested begin needs its own end.
  Report(ui, PROGRESS_END);
  EXPECT_NE(ProgressWindow(), nullptr);
  Report(ui, PROGRESS_END);
  EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(ProcessUITest, NestedBeginsNeedAsManyEndsAndTheOwnerIsEnabledAfterTheLast) {
  CCorvella_ProcessUI ui(&m_context);
  Report(ui, PROGRESS_BEGIN, 100);
  QWidget* window = ProgressWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(m_owner.isEnabled());
  EXPECT_EQ(window->parentWidget(), nullptr) << "a child of the owner would be disabled with it";
  ASSERT_NE(window->windowHandle(), nullptr);
  EXPECT_EQ(window->windowHandle()->transientParent(), m_owner.windowHandle());
  EXPECT_EQ(window->windowTitle().toStdString(), "Disk Cloak");
  Report(ui, PROGRESS_BEGIN_BUSY, 100);
  Report(ui, PROGRESS_BEGIN, 100);
  EXPECT_EQ(CountProgressWindows(), 1);
  Report(ui, PROGRESS_END);
  Report(ui, PROGRESS_END_BUSY);
  EXPECT_EQ(ProgressWindow(), window);
  EXPECT_FALSE(m_owner.isEnabled());
  Report(ui, PROGRESS_END);
  EXPECT_EQ(ProgressWindow(), nullptr);
  EXPECT_TRUE(m_owner.isEnabled());
  // An end too many changes nothing.
  EXPECT_EQ(Report(ui, PROGRESS_END), RESULT_OK);
  EXPECT_TRUE(m_owner.isEnabled());

  // An owner the product had disabled itself stays disabled.
  m_owner.setEnabled(false);
  Report(ui, PROGRESS_BEGIN, 100);
  Report(ui, PROGRESS_END);
  EXPECT_FALSE(m_owner.isEnabled());
  m_owner.setEnabled(true);

  // The window can come and go again and again for the same object.
  Report(ui, PROGRESS_BEGIN, 100);
  EXPECT_NE(ProgressWindow(), nullptr);
  EXPECT_FALSE(m_owner.isEnabled());
  Report(ui, PROGRESS_END);
  EXPECT_TRUE(m_owner.isEnabled());
}

TEST_F(ProcessUITest, DestroyingTheObjectMidOperationEnablesTheOwnerAgain) {
  {
    CCorvella_ProcessUI ui(&m_context);
    Report(ui, PROGRESS_BEGIN, 100);
    Report(ui, PROGRESS_BEGIN, 100);
    EXPECT_FALSE(m_owner.isEnabled());
  }
  EXPECT_TRUE(m_owner.isEnabled());
  EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(ProcessUITest, CancelIsReportedByTheNextCallbackOfAnyCodeAndClearedWhenTheWindowGoes) {
  struct Way {
    const char* name;
    std::function<void(DialogDriver&)> cancel;
  };
  const Way ways[] = {
      {"Cancel button", [](DialogDriver& d) { d.Click(IDCANCEL); }},
      {"Escape", [](DialogDriver& d) { d.Key(Qt::Key_Escape); }},
      {"Enter on the focused Cancel", [](DialogDriver& d) { d.Key(Qt::Key_Return); }},
      {"Space on the focused Cancel", [](DialogDriver& d) { d.Key(Qt::Key_Space); }},
      {"close box", [](DialogDriver& d) { d.Do([](DriverWindow& w) { w.Window()->close(); }); }},
  };
  const unsigned long laterCodes[] = {PROGRESS_TEXT, PROGRESS_PUSH, PROGRESS_POS, PROGRESS_POP, 999};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    CCorvella_ProcessUI ui(&m_context);
    DialogDriver driver;
    driver.WaitForWindow({.templateId = kTemplate}).Do([this](DriverWindow& w) {
      // The owner is disabled, the progress window's Cancel is not.
      EXPECT_FALSE(m_owner.isEnabled());
      EXPECT_TRUE(w.Control(IDCANCEL)->isEnabled());
      EXPECT_TRUE(w.Control(IDCANCEL)->isEnabledTo(nullptr));
      EXPECT_EQ(w.Window()->focusWidget(), w.Control(IDCANCEL)) << "the focus starts on Cancel";
    });
    way.cancel(driver);
    ASSERT_EQ(Report(ui, PROGRESS_BEGIN, 100), RESULT_OK);
    EXPECT_EQ(RunEngine(ui, driver), RESULT_CANCELLED);
    EXPECT_TRUE(driver.Finished());
    // Every later report says so, and the window stays until the engine ends.
    ReportText(ui, "stopping");
    for (const unsigned long code : laterCodes) EXPECT_EQ(Report(ui, code, 0), RESULT_CANCELLED) << code;
    EXPECT_EQ(Corvella_ProcessUI_CheckMessages_CBFX(PROGRESS_POS, 1, UserOf(ui), nullptr), RESULT_CANCELLED);
    EXPECT_NE(ProgressWindow(), nullptr);
    EXPECT_EQ(Report(ui, PROGRESS_END), RESULT_OK) << "the flag goes with the window";
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_TRUE(m_owner.isEnabled());
    // The next operation starts clear.
    EXPECT_EQ(Report(ui, PROGRESS_BEGIN, 100), RESULT_OK);
    EXPECT_EQ(Report(ui, PROGRESS_POS, 10), RESULT_OK);
    EXPECT_EQ(Report(ui, PROGRESS_END), RESULT_OK);
  }
}

TEST_F(ProcessUITest, AnEndWithoutBeginOnlyClearsTheCancelFlag) {
  CCorvella_ProcessUI ui(&m_context);
  Report(ui, PROGRESS_BEGIN, 100);
  Report(ui, PROGRESS_BEGIN, 100);
  SendMessage(ProgressWindow(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(Report(ui, PROGRESS_POS, 5), RESULT_CANCELLED);
  EXPECT_EQ(Report(ui, PROGRESS_END), RESULT_CANCELLED) << "the window stays for the outer begin";
  EXPECT_EQ(Report(ui, PROGRESS_END), RESULT_OK);
  EXPECT_EQ(Report(ui, PROGRESS_END), RESULT_OK);
  EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(ProcessUITest, BusyModeAnimatesTheBarAndIgnoresPositions) {
  CCorvella_ProcessUI ui(&m_context);
  Report(ui, PROGRESS_BEGIN, 100);
  Report(ui, PROGRESS_POS, 40);
  Report(ui, PROGRESS_BEGIN_BUSY, 100);
  CGradientProgressCtrl* bar = Bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsBusy());
  EXPECT_EQ(bar->GetColors(), (QList<QColor>{bar->GetSecondColor(), bar->GetFirstColor()}));

  // The named timer moves the busy block while positions come in.
  DialogDriver driver;
  const int start = bar->GetBusyOffset();
  driver.WaitForWindow({.templateId = kTemplate})
      .WaitUntil([&](DriverWindow&) { return bar->GetBusyOffset() >= start + 5; }, "the busy block moves");
  EXPECT_EQ(RunEngine(ui, driver, true), RESULT_OK);
  EXPECT_TRUE(driver.Finished());

  // With the animation stopped, a position report leaves the bar where it is.
  ProgressDialog()->KillNamedTimer(CProgressDialog::kBusyTimer);
  const int position = bar->GetPos();
  const int offset = bar->GetBusyOffset();
  Report(ui, PROGRESS_POS, (position + 50) % 100);
  EXPECT_EQ(bar->GetPos(), position);
  EXPECT_EQ(bar->GetBusyOffset(), offset);

  // Busy off: positions show again, with the bar's own colours, inside the outer begin.
  Report(ui, PROGRESS_END_BUSY);
  ASSERT_EQ(Bar(), bar);
  EXPECT_FALSE(bar->IsBusy());
  EXPECT_EQ(bar->GetColors(), (QList<QColor>{bar->GetFirstColor(), bar->GetSecondColor()}));
  Report(ui, PROGRESS_POS, 70);
  EXPECT_EQ(bar->GetPos(), 70);
  Report(ui, PROGRESS_END);

  // A busy operation ended with the plain end leaves no busy mode behind for the next one.
  Report(ui, PROGRESS_BEGIN_BUSY, 100);
  Report(ui, PROGRESS_END);
  Report(ui, PROGRESS_BEGIN, 100);
  Report(ui, PROGRESS_POS, 30);
  ASSERT_NE(Bar(), nullptr);
  EXPECT_FALSE(Bar()->IsBusy());
  EXPECT_EQ(Bar()->GetPos(), 30);
  Report(ui, PROGRESS_END);
}

TEST_F(ProcessUITest, OutsideBusyModeTheTimerLeavesTheBarAlone) {
  CCorvella_ProcessUI ui(&m_context);
  Report(ui, PROGRESS_BEGIN, 100);
  Report(ui, PROGRESS_POS, 40);
  DialogDriver driver;
  // Several timer periods pass while the engine keeps the same position.
  int ticks = 0;
  driver.WaitForWindow({.templateId = kTemplate}).WaitUntil([&](DriverWindow&) { return ++ticks > 10; }, "ten ticks");
  while (!driver.Finished() && !driver.TimedOut()) Report(ui, PROGRESS_POS, 40);
  ASSERT_NE(Bar(), nullptr);
  EXPECT_EQ(Bar()->GetPos(), 40);
  Report(ui, PROGRESS_END);
}

TEST_F(ProcessUITest, StatusTextIsCopied) {
  CCorvella_ProcessUI ui(&m_context);
  ReportText(ui, "before the window");
  Report(ui, PROGRESS_BEGIN, 100);
  DriverWindow window(ProgressWindow());
  EXPECT_EQ(window.Text(CProgressDialog::kStatus), "before the window");
  char buffer[32];
  std::strcpy(buffer, "Ledger.xls");
  EXPECT_EQ(ReportText(ui, buffer), RESULT_OK);
  std::strcpy(buffer, "overwritten");
  EXPECT_EQ(window.Text(CProgressDialog::kStatus), "Ledger.xls");
  // Mended: a null text is the empty text.
  EXPECT_EQ(ReportText(ui, nullptr), RESULT_OK);
  EXPECT_EQ(window.Text(CProgressDialog::kStatus), "");
  // A long path keeps its start and its file name within the window.
  const std::string path = "/home/user/" + std::string(300, 'x') + "/Quarterly report.cfl";
  ReportText(ui, path.c_str());
  const std::string shown = window.Text(CProgressDialog::kStatus);
  EXPECT_EQ(shown.rfind("/home/", 0), 0u) << shown;
  EXPECT_NE(shown.find("report.cfl"), std::string::npos) << shown;
  EXPECT_LT(shown.size(), path.size());
  EXPECT_LE(window.Window()->width(), 600);
  EXPECT_EQ(window.Control(CProgressDialog::kStatus)->toolTip().toStdString(), path);
  // A screen reader names the bar after the whole status.
  ASSERT_NE(Bar(), nullptr);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Bar())->text(QAccessible::Name).toStdString(), path);
  Report(ui, PROGRESS_END);
  // The next window starts with the template's text again.
  Report(ui, PROGRESS_BEGIN, 100);
  EXPECT_EQ(DriverWindow(ProgressWindow()).Text(CProgressDialog::kStatus), "Please wait...");
  Report(ui, PROGRESS_END);
}

TEST_F(ProcessUITest, AReportFromInsideTheDispatchDoesNotDispatchAgain) {
  CCorvella_ProcessUI ui(&m_context);
  Report(ui, PROGRESS_BEGIN, 100);
  // Product code that runs from the event loop, keeps itself scheduled and reports progress.
  int depth = 0;
  int deepest = 0;
  int calls = 0;
  std::vector<unsigned int> results;
  std::function<void()> handler = [&] {
    ++depth;
    deepest = std::max(deepest, depth);
    if (++calls < 20) QTimer::singleShot(0, handler);
    results.push_back(Report(ui, PROGRESS_POS, 60 + calls));
    --depth;
  };
  QTimer::singleShot(0, handler);
  EXPECT_EQ(Report(ui, PROGRESS_POS, 10), RESULT_OK);
  EXPECT_GE(calls, 1) << "the handler runs inside the report's dispatch";
  EXPECT_EQ(deepest, 1);
  // The inner reports still update the state and the bar.
  EXPECT_EQ(ui.GetOverall(), 60 + calls);
  EXPECT_EQ(Bar()->GetPos(), 60 + calls);
  // A cancel requested inside the dispatch reaches the inner report too.
  calls = 100;
  QTimer::singleShot(0, [&] {
    SendMessage(ProgressWindow(), WM_COMMAND, IDCANCEL, 0);
    results.assign(1, Report(ui, PROGRESS_POS, 1));
  });
  EXPECT_EQ(Report(ui, PROGRESS_POS, 2), RESULT_CANCELLED);
  EXPECT_EQ(results, std::vector<unsigned int>{RESULT_CANCELLED});
  Report(ui, PROGRESS_END);
}

TEST_F(ProcessUITest, DestroyingTheObjectInsideItsOwnDispatchIsAnAssertion) {
  const auto destroyInside = [this] {
    auto* ui = new CCorvella_ProcessUI(&m_context);
    Report(*ui, PROGRESS_BEGIN, 100);
    QTimer::singleShot(0, [ui] { delete ui; });
    return Corvella_ProcessUI_CheckMessages_CBFX(PROGRESS_POS, 5, UserOf(*ui), nullptr);
  };
#ifdef NDEBUG
  // Without assertions the report ends as cancelled without touching the object again.
  EXPECT_EQ(destroyInside(), RESULT_CANCELLED);
  EXPECT_TRUE(m_owner.isEnabled());
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(destroyInside(), "destroyed by code running inside its own progress callback");
#endif
}

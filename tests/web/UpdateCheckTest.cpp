/*
 * Pins down when a product may ask its user to look for a newer version, and what each answer
 * leaves behind. One group drives CheckForUpdate with a made-up clock and two callbacks, one
 * giving the answer and one recording the opened address, so days can be skipped by changing
 * m_now. The other group calls Corvella_CheckForUpdate, which shows a real dialog and starts a
 * program for the address, so a driver has to be set up before the call. Both share a due day
 * stored as a DWORD under Update/UpdateDate: each turn reads it, and a first turn or a question
 * writes a new one.
 */
#include "UpdateCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "HandOffProgram.h"
#include "corvella/CConfig.h"
#include "corvella/CProductContext.h"
#include "corvella/CUIContext.h"
#include "corvella/Registry.h"
#include "corvella/Web.h"
#include "framework/WinDefs.h"
#include "support/CStrText.h"
#include "support/DialogDriver.h"
#include "support/ModalCloser.h"
#include "support/PrivateRegistry.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedLanguage.h"
#include "support/StandInProgram.h"
#include "support/TestEnvironment.h"

namespace {

constexpr std::time_t kDay = 86400;
// Monday, 11 March 2024, 00:00 UTC, and 08:30 on that day.
constexpr std::time_t kMonday = 1710115200;
constexpr std::time_t kMondayMorning = kMonday + 8 * 3600 + 30 * 60;

// Whole days are the unit of the reminder, so rounding has to go down and not towards zero. For
// -1, a plain integer division by 86400 gives 0 and would put the time in the day after its own;
// the expected start is -86400.
TEST(DayArithmetic, DaysStartAtMidnightUtc) {
  struct Case {
    std::time_t t;
    std::time_t dayStart;
  } cases[] = {
      {kMonday, kMonday},
      {kMonday + 15 * 3600, kMonday},
      {kMonday + kDay - 1, kMonday},
      {kMonday + kDay, kMonday + kDay},
      {0, 0},
      {59, 0},
      {-1, -kDay},  // before 1970 the day still starts at its own midnight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(DayStart(c.t), c.dayStart);
  }
  EXPECT_EQ(AddDays(kMonday, 10), kMonday + 10 * kDay);
  EXPECT_EQ(AddDays(kMonday, -1), kMonday - kDay);
  EXPECT_EQ(Today(), DayStart(Now()));
}

// The fixture feeds CheckForUpdate from m_now and m_answer and collects the effects in m_asked and
// m_opened. A test that runs several turns has to reset those two itself, or earlier counts carry
// over.
class UpdateCheckTest : public ::testing::Test {
 protected:
  // Skipping here keeps the test bodies from running in a build without the reminder, where
  // UpdateCheckLeftOut takes over with the opposite condition.
  void SetUp() override {
    if (!UpdateReminderBuilt()) GTEST_SKIP() << "built without the update reminder";
  }

  // One turn of the reminder at m_now; the question counts and gives m_answer.
  void Turn() {
    CheckForUpdate(
        m_store, "BSU6", m_now,
        [this] {
          ++m_asked;
          return m_answer;
        },
        [this](const CStr& address) { m_opened.push_back(Text(address)); });
  }

  bool HasDueDay() const { return m_store.ValueExists(HKEY_LOCAL_MACHINE, "Update", "UpdateDate") != 0; }
  std::time_t DueDay() const { return m_store.GetDWORD(HKEY_LOCAL_MACHINE, "Update", "UpdateDate"); }
  // Writes the due day behind the reminder's back, at any time of day. The cast narrows to 32
  // unsigned bits, so times before 1970 cannot be stored this way.
  void SetDueDay(std::time_t t) {
    m_store.SetDWORD(HKEY_LOCAL_MACHINE, "Update", "UpdateDate", static_cast<std::uint32_t>(t));
  }

  // Declared before m_store, so it is constructed first and destroyed last, and the store lives
  // entirely within its lifetime.
  PrivateRegistry m_registry;
  CConfig m_store{"Software/Corvella/BastionSuite/6"};
  std::time_t m_now = kMondayMorning;
  int m_answer = 0;
  int m_asked = 0;
  std::vector<std::string> m_opened;
};

// With nothing stored, a turn only writes a day. It counts from midnight and not from the current
// time: 08:30 on 11 March gives 00:00 on 21 March.
TEST_F(UpdateCheckTest, TheFirstTurnSetsTheQuestionTenDaysAheadAndAsksOnThatDay) {
  Turn();
  EXPECT_EQ(m_asked, 0);
  EXPECT_EQ(DueDay(), kMonday + 10 * kDay);
  EXPECT_EQ(RegistryGetValueType(HKEY_LOCAL_MACHINE, "Software/Corvella/BastionSuite/6/Update", "UpdateDate"),
            REG_DWORD);

  m_now = kMonday + 10 * kDay - 1;  // the last second before the due day
  Turn();
  EXPECT_EQ(m_asked, 0);

  // Midnight itself already counts as due, one second after the turn that still stayed silent.
  m_now = kMonday + 10 * kDay;
  Turn();
  EXPECT_EQ(m_asked, 1);
}

TEST_F(UpdateCheckTest, EitherAnswerMovesTheNextQuestionThirtyDaysAheadAndYesOpensTheUpdatePage) {
  for (int answer : {1, 0}) {
    SCOPED_TRACE(answer != 0 ? "Yes" : "No");
    m_answer = answer;
    m_asked = 0;
    m_opened.clear();
    // The previous pass moved the day 30 days ahead, so without this reset the second answer would
    // never be asked for.
    SetDueDay(kMonday);
    Turn();
    EXPECT_EQ(m_asked, 1);
    EXPECT_EQ(DueDay(), kMonday + 30 * kDay);
    EXPECT_EQ(m_opened, answer != 0 ? std::vector<std::string>{Text(Corvella_GetURL("BSU6", "update", ""))}
                                    : std::vector<std::string>{});
    Turn();  // not again on the same day
    EXPECT_EQ(m_asked, 1);
  }
}

// The stored time is compared by its day: at 08:30, a stored 15:00 of the same day is already due
// although it lies hours ahead. A stored 0 also asks at once, unlike a missing value, which starts
// the ten-day wait.
TEST_F(UpdateCheckTest, OnlyTheDayOfTheStoredTimeCounts) {
  struct Case {
    const char* what;
    std::time_t stored;
    bool asks;
  } cases[] = {
      {"15:00 today", kMonday + 15 * 3600, true},
      {"15:00 tomorrow", kMonday + kDay + 15 * 3600, false},
      {"a year ago", kMonday - 365 * kDay, true},
      {"nothing readable (0)", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_asked = 0;
    SetDueDay(c.stored);
    Turn();
    EXPECT_EQ(m_asked, c.asks ? 1 : 0);
    // After a question the next one is 30 days after today, not after the stored day.
    EXPECT_EQ(DueDay(), c.asks ? kMonday + 30 * kDay : c.stored);
  }
}

// The key is written first, and Use then keeps the same folder for both of its first arguments, so
// the data stays in place while the third one is switched on. The day must still be written and
// read back through m_store.
TEST_F(UpdateCheckTest, AnOrdinaryUserKeepsTheDueDayInTheOverlay) {
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, "Software/Corvella", "Present", 1), 0u);
  m_registry.Use(m_registry.Folder(), m_registry.Folder(), true);
  Turn();
  ASSERT_TRUE(HasDueDay());
  EXPECT_EQ(DueDay(), kMonday + 10 * kDay);
  // Tuesday 08:30 is still nine days short of the due day, so the second turn has nothing to ask.
  m_now += kDay;
  Turn();
  EXPECT_EQ(m_asked, 0);
}

// The export runs on the real clock, so the stored day is made due by writing today or earlier;
// a run across midnight may see either day as today.
class UpdateCheckExportTest : public UpdateCheckTest {
 protected:
  // The caller takes todayBefore ahead of the call under test. If that call starts at 23:59:59 and
  // stores after midnight, the second comparison matches instead of the first.
  void ExpectDueInThirtyDaysFrom(std::time_t todayBefore) const {
    const std::time_t due = DueDay();
    EXPECT_TRUE(due == AddDays(todayBefore, 30) || due == AddDays(Today(), 30)) << due;
  }

  // Holds a pointer to m_store, which is valid for the whole test because base class members are
  // constructed before this one and destroyed after it.
  CProductContext m_product = [this] {
    CProductContext product;
    product.m_strProductID = "BSU6";
    product.m_pConfig = &m_store;
    return product;
  }();
  // Fixes the language at index 0, since a test below compares the question with its English
  // wording.
  ScopedLanguage m_english{0};
};

TEST_F(UpdateCheckExportTest, TheDueQuestionOpensTheUpdatePageOnYesOnlyAndMovesTheDayEitherWay) {
  struct Case {
    const char* what;
    int button;
    std::time_t stored;
  } cases[] = {
      {"Yes, due today", IDOK, Today()},
      {"No, due a week ago", IDCANCEL, AddDays(Today(), -7)},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandInProgram opener(TestHome(), "opener-" + std::to_string(row++));
    ScopedEnvironment setting(kUrlOpenerSetting.variable, opener.Path());
    SetDueDay(c.stored);
    // Read just before the call. Should midnight pass after the rows were filled in, the stored
    // day is simply yesterday and still due.
    const std::time_t today = Today();
    CUIContext context;
    context.m_strCaption = "Bastion Suite";
    DialogDriver driver;
    // The steps are queued before the call because Corvella_CheckForUpdate does not return until
    // the question is closed; nothing after it could press a button.
    driver.WaitForModal({.templateId = 2008, .title = "Bastion Suite"})
        .Do([](DriverWindow& w) {
          EXPECT_EQ(w.Text(2010),
                    "It is possible that a more recent version of the software is available.\n\n"
                    "Do you want to go online and check if an update is available?");
          EXPECT_TRUE(w.Visible(2014)) << "the question can be hidden for good";
        })
        .Click(c.button)
        .WaitForClose();
    Corvella_CheckForUpdate(&context, &m_product);
    EXPECT_TRUE(driver.Finished());
    ExpectDueInThirtyDaysFrom(today);
    if (c.button == IDOK) {
      const auto arguments = opener.WaitForArguments();
      ASSERT_TRUE(arguments.has_value());
      EXPECT_EQ(*arguments, std::vector<std::string>{Text(Corvella_GetURL("BSU6", "update", ""))});
    } else {
      // A start that must not happen cannot be waited for, so the test gives the opener 300 ms to
      // appear before looking.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_FALSE(opener.Started());
    }
  }
}

TEST_F(UpdateCheckExportTest, AQuestionHiddenForGoodAsksAndOpensNothingButStillMovesTheDay) {
  StandInProgram opener(TestHome(), "opener-hidden");
  ScopedEnvironment setting(kUrlOpenerSetting.variable, opener.Path());
  SetDueDay(Today());
  DialogDriver driver;
  // Ticks the box that hides the question and then confirms with Yes, so the first call both opens
  // the page and leaves the question hidden for the second.
  driver.WaitForModal({.templateId = 2008}).Click(2014).Click(IDOK).WaitForClose();
  Corvella_CheckForUpdate(nullptr, &m_product);
  ASSERT_TRUE(driver.Finished());
  ASSERT_TRUE(opener.WaitForArguments().has_value()) << "Yes of the first question opens the page";

  StandInProgram later(TestHome(), "opener-hidden-later");
  ScopedEnvironment laterSetting(kUrlOpenerSetting.variable, later.Path());
  // The first question moved the day 30 days ahead; it has to be due again, or the silence below
  // would prove nothing about hiding.
  SetDueDay(Today());
  const std::time_t today = Today();
  ModalCloser closer;
  Corvella_CheckForUpdate(nullptr, &m_product);
  EXPECT_TRUE(closer.SeenWindows().empty());
  ExpectDueInThirtyDaysFrom(today);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(later.Started());
}

// The day is due, so a call that got as far as the reminder would show a window and move the day.
// Both have to stay untouched, first with no product at all and then with a product whose
// m_pConfig was not set.
TEST_F(UpdateCheckExportTest, WithoutProductOrSettingsDoesNothing) {
  const std::time_t stored = Today();
  SetDueDay(stored);
  ModalCloser closer;
  Corvella_CheckForUpdate(nullptr, nullptr);
  CProductContext withoutSettings;
  withoutSettings.m_strProductID = "BSU6";
  Corvella_CheckForUpdate(nullptr, &withoutSettings);
  EXPECT_TRUE(closer.SeenWindows().empty());
  EXPECT_EQ(DueDay(), stored);
}

TEST(UpdateCheckLeftOut, NeverAsksOpensOrStores) {
  if (UpdateReminderBuilt()) GTEST_SKIP() << "built with the update reminder";
  PrivateRegistry registry;
  const CConfig store("Software/Corvella/BastionSuite/6");
  int calls = 0;
  // One counter serves both callbacks, and the answer is non-zero, meaning Yes, so an opened page
  // would count as well. Where the reminder is built in, a store without a day gets one on its
  // first turn; here the value must stay absent.
  CheckForUpdate(
      store, "BSU6", kMondayMorning, [&calls] { return ++calls; },
      [&calls](const CStr&) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(store.ValueExists(HKEY_LOCAL_MACHINE, "Update", "UpdateDate"), 0);
}

}  // namespace

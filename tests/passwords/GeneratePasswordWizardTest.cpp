// The password generator wizard driven as the user drives it: the properties page, the mouse
// dialog, the result page, and back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <string>
#include <vector>

#include "PasswordQuality.h"
#include "corvella/CUIContext.h"
#include "corvella/Passwords.h"
#include "corvella/Resources.h"
#include "corvella/Status.h"
#include "framework/CDlgItem.h"
#include "support/CStrText.h"
#include "support/DialogDriver.h"
#include "support/ScopedLanguage.h"

namespace {

constexpr int kProperties = 107;
constexpr int kResult = 108;
constexpr int kMouse = 2022;
constexpr int kLength = 1017;
// The four character class boxes. With only the third one checked the page rates an alphabet of
// ten, so that box stands for the digits.
constexpr int kClasses[] = {1057, 1058, 1059, 1060};
constexpr int kBar = 1061;
constexpr int kBits = 208;
constexpr int kVerdict = 2044;
constexpr int kPassword = 1004;
constexpr int kShowHide = 211;
// Back is the result page's cancel button, which is why Escape there returns to the properties
// page instead of ending the wizard.
constexpr int kBack = IDCANCEL;
constexpr int kFinish = IDOK;

// Looks the sentence up in the language in force at the moment of the check, so expectations hold
// no fixed wording.
std::string Sentence(int id) { return Text(Corvella_LoadString(id)); }

// Points over the mouse dialog's banner whose samples change from one to the next: from
// first to last (exclusive) of the hundred that complete it.
std::vector<QPoint> MouseSamples(int offset, int first = 0, int last = 100) {
  // Successive points lie one pixel apart on the same row. For offset 3 they run from x = 33 to x
  // = 132.
  std::vector<QPoint> points;
  for (int i = first; i < last; ++i) points.emplace_back(30 + offset + i, 20);
  return points;
}

// Next on the properties page, and the mouse moved until the mouse dialog closes.
void NextWithMouseData(DialogDriver& driver, int offset) {
  // Nothing is clicked in the mouse dialog: it closes by itself once the hundredth sample has
  // arrived.
  driver.Click(IDOK).WaitForModal({.templateId = kMouse}).MoveMouse(MouseSamples(offset)).WaitForClose();
}

// Goes through CDlgItem because the line edit's own text() stays empty on the result page.
std::string PasswordOf(DriverWindow& w) { return Text(CDlgItem(w.Control(kPassword)).GetText()); }

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). The paragraph sign, C2 A7, is
// two bytes but one character, so a plain size() could exceed the chosen length.
int CharactersOf(const std::string& text) {
  int count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

TEST(GeneratePasswordWizardTest, PropertiesPageRatesWhatIsChosen) {
  CUIContext context;
  // A marker value: it must still be there after the wizard is cancelled.
  CStr password("keep");
  DialogDriver driver;
  driver.WaitForModal({.templateId = kProperties})
      .Do([](DriverWindow& w) {
        EXPECT_EQ(w.Text(kLength), "5");
        for (int id : kClasses) EXPECT_TRUE(w.Checked(id)) << id;
        // 5 characters from all 79 give 5 x log2(79) = 31.5, shown rounded down.
        EXPECT_EQ(w.Text(kBits), "31 bits");
        EXPECT_EQ(w.Position(kBar), 31);
        EXPECT_EQ(w.Text(kVerdict), Sentence(9112));
        EXPECT_TRUE(w.Enabled(IDOK));
        EXPECT_EQ(QApplication::focusWidget(), w.Control(kLength)) << "focus starts in the length field";
        // Typed keys add to what the field holds, so the 5 has to go before 150 is typed.
        qobject_cast<QLineEdit*>(w.Control(kLength))->clear();
      })
      .Type(kLength, "150")
      .Do([](DriverWindow& w) {
        // The typed 150 is cut to the upper limit of 100. That rates at about 630 bits, while the
        // bar stops at its end, 128.
        EXPECT_EQ(w.Text(kLength), "100");
        EXPECT_EQ(w.Text(kBits), std::to_string(QualityBits(79, 100)) + " bits");
        EXPECT_EQ(w.Position(kBar), 128);
        EXPECT_EQ(w.Text(kVerdict), Sentence(9116));
      })
      .Key(Qt::Key_Down)
      .Do([](DriverWindow& w) { EXPECT_EQ(w.Text(kLength), "99") << "the spinner's arrow key"; })
      .Click(kClasses[0])
      .Click(kClasses[1])
      .Click(kClasses[2])
      .Click(kClasses[3])
      .Do([](DriverWindow& w) {
        // With all four boxes cleared there is no alphabet left, so the length of 99 counts for
        // nothing and Next is disabled.
        EXPECT_EQ(w.Text(kBits), "0 bits");
        EXPECT_EQ(w.Position(kBar), 0);
        EXPECT_EQ(w.Text(kVerdict), Sentence(9110));
        EXPECT_FALSE(w.Enabled(IDOK));
      })
      .Key(Qt::Key_Return)  // a disabled Next swallows Enter: no mouse dialog comes up
      .Click(kClasses[2])
      .Do([](DriverWindow& w) {
        // Still being the active window shows that the Enter before this step opened nothing on
        // top.
        EXPECT_TRUE(w.Window()->isActiveWindow());
        // Ten digits at length 99, the value the arrow key left behind.
        EXPECT_EQ(w.Text(kBits), std::to_string(QualityBits(10, 99)) + " bits");
        EXPECT_TRUE(w.Enabled(IDOK));
        // The rating is read right after the clear, in the same step, so the page has to update it
        // while the text changes, not later from the event loop.
        qobject_cast<QLineEdit*>(w.Control(kLength))->clear();
        EXPECT_EQ(w.Text(kBits), "0 bits") << "an emptied field is length 0";
        EXPECT_EQ(w.Text(kLength), "");
      })
      .Key(Qt::Key_Escape);
  // The steps above are only queued until this call; they run while it blocks in the modal
  // dialogs. The script must therefore be complete before the wizard opens.
  EXPECT_EQ(Corvella_GeneratePasswordDlg(&context, password, nullptr), RESULT_CANCELLED);
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(Text(password), "keep");
}

// Ten of the hundred samples leave the mouse dialog unfinished, so Cancel is what closes it. isNew
// = false then expects the earlier properties window again, not a fresh one, and a second Cancel
// there ends the wizard.
TEST(GeneratePasswordWizardTest, CancellingTheMouseDialogKeepsThePropertiesPage) {
  CUIContext context;
  CStr password("keep");
  DialogDriver driver;
  driver.WaitForModal({.templateId = kProperties})
      .Click(IDOK)
      .WaitForModal({.templateId = kMouse})
      .MoveMouse(MouseSamples(0, 0, 10))
      .Click(IDCANCEL)
      .WaitForModal({.templateId = kProperties, .isNew = false})
      .Do([](DriverWindow& w) {
        EXPECT_TRUE(w.Window()->isVisible());
        EXPECT_EQ(w.Text(kLength), "5");
      })
      .Click(IDCANCEL);
  EXPECT_EQ(Corvella_GeneratePasswordDlg(&context, password, nullptr), RESULT_CANCELLED);
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(Text(password), "keep");
}

TEST(GeneratePasswordWizardTest, ResultPageRevealsOnDemandAndBackThenNextMakesANewPassword) {
  CUIContext context;
  CStr password("keep");
  std::string first;
  std::string second;
  // Filled by the first step and read on the result page. That works because the wizard hides the
  // first page and keeps it alive for Back.
  QWidget* propertiesPage = nullptr;
  DialogDriver driver;
  driver.WaitForModal({.templateId = kProperties}).Do([&](DriverWindow& w) { propertiesPage = w.Window(); });
  NextWithMouseData(driver, 0);
  driver.WaitForModal({.templateId = kResult})
      .Do([&](DriverWindow& w) {
        EXPECT_FALSE(propertiesPage->isVisible()) << "the first page steps aside";
        auto* field = qobject_cast<QLineEdit*>(w.Control(kPassword));
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_TRUE(field->text().isEmpty()) << "the password never sits in the field's QString";
        EXPECT_EQ(CDlgItem(field).GetPasswordChar(), '*');
        first = PasswordOf(w);
        EXPECT_EQ(CharactersOf(first), 5);
      });
  // Any number of toggles: plain, masked, plain, masked.
  for (int toggle = 0; toggle < 4; ++toggle)
    driver.Click(kShowHide).Do([toggle](DriverWindow& w) {
      // The toggle number is copied into the step, since the loop is over before the steps run.
      // Character 0 means plain text: toggle 0 expects 0, toggle 1 expects '*'.
      EXPECT_EQ(CDlgItem(w.Control(kPassword)).GetPasswordChar(), toggle % 2 == 0 ? 0 : '*') << toggle;
    });
  driver.Key(Qt::Key_Escape)  // Back
      .WaitForModal({.templateId = kProperties, .isNew = false})
      .Do([](DriverWindow& w) {
        EXPECT_TRUE(w.Window()->isVisible());
        EXPECT_EQ(w.Text(kLength), "5");
      });
  // The same offset as in the first round, so the mouse points are identical and cannot account
  // for a different password.
  NextWithMouseData(driver, 0);
  driver.WaitForModal({.templateId = kResult})
      .Do([&](DriverWindow& w) { second = PasswordOf(w); })
      .Click(kBack)
      .WaitForModal({.templateId = kProperties, .isNew = false});
  NextWithMouseData(driver, 3);
  std::string third;
  driver.WaitForModal({.templateId = kResult})
      .Do([&](DriverWindow& w) {
        third = PasswordOf(w);
        EXPECT_EQ(QApplication::focusWidget(), w.Control(kFinish));
      })
      .Key(Qt::Key_Return);  // Finish, the default button
  EXPECT_EQ(Corvella_GeneratePasswordDlg(&context, password, nullptr), RESULT_OK);
  EXPECT_TRUE(driver.Finished());
  // Five characters out of 79 allow about three billion passwords, so two equal ones by chance are
  // not a practical concern.
  EXPECT_NE(first, second) << "the same mouse moves give a new password from the changed pool";
  EXPECT_NE(second, third);
  // The caller receives the password of the last result page; those left through Back are dropped.
  EXPECT_EQ(Text(password), third);
}

// The three pages in every language, for a person to look at.
TEST(GeneratePasswordWizardTest, ScreenshotsOfEveryPageInEveryLanguage) {
  for (std::uint16_t language = 0; language < 6; ++language) {
    ScopedLanguage scope(language);
    CUIContext context;
    CStr password;
    // A new driver for each language, so the count of four screenshots below is per language. The
    // two mouse moves, 40 and 60 samples, add up to the hundred that close the dialog, with the
    // picture taken in between.
    DialogDriver driver;
    driver.WaitForModal({.templateId = kProperties})
        .Screenshot("generator-properties")
        .Click(IDOK)
        .WaitForModal({.templateId = kMouse})
        .MoveMouse(MouseSamples(0, 0, 40))
        .Screenshot("random-data")
        .MoveMouse(MouseSamples(0, 40))
        .WaitForModal({.templateId = kResult})
        .Screenshot("generator-result")
        .Click(kShowHide)
        .Screenshot("generator-result-plain")
        .Click(kFinish);
    EXPECT_EQ(Corvella_GeneratePasswordDlg(&context, password, nullptr), RESULT_OK);
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(driver.Screenshots().size(), 4u);
  }
}

}  // namespace

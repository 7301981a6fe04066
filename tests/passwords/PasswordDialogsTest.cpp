// The password dialogs, driven as a user drives them: keys typed into the fields by control
// ID, buttons clicked, Enter and Escape pressed, Caps Lock switched through the keyboard
// state's test setting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <optional>
#include <string>

#include "CDragDropEdit.h"
#include "corvella/CUIContext.h"
#include "corvella/Language.h"
#include "corvella/Passwords.h"
#include "corvella/Resources.h"
#include "dialogs/DialogChecks.h"
#include "framework/CCapsLockRecorder.h"
#include "framework/KeyboardState.h"
#include "framework/WinDefs.h"
#include "support/CStrText.h"
#include "support/DialogDriver.h"
#include "support/PrivateRegistry.h"
#include "support/ScopedLanguage.h"
#include "support/WaylandRerun.h"

namespace {

constexpr int kGetTemplate = 202;
constexpr int kGetPrompt = 203;
constexpr int kGetField = 201;
// The same number as kGetField, without a clash: one names a dialog template, the other a control
// inside a dialog.
constexpr int kSetTemplate = 201;
constexpr int kSetPrompt = 2017;
constexpr int kNewField = 2020;
constexpr int kRepeatField = 204;
constexpr int kQualityBar = 22000;
constexpr int kQualityBits = 22001;
constexpr int kQualitySentence = 22004;
constexpr int kMessageTemplate = 2003;
constexpr int kMessageText = 2002;
// EN, DE, FR, ES, IT, NL.
constexpr std::uint16_t kLanguages = 6;

// Caps Lock as the test sets it while the object lives; the display's own state afterwards.
class ScopedCapsLock {
 public:
  explicit ScopedCapsLock(CapsLockState state) { SetCapsLockStateOverride(state); }
  // Clears the setting and does not bring back that of an enclosing object. After a nested one
  // ends, the display's state counts, not the outer value.
  ~ScopedCapsLock() { SetCapsLockStateOverride(std::nullopt); }
  // A copy would clear the setting when it is destroyed, while the original still relies on it.
  ScopedCapsLock(const ScopedCapsLock&) = delete;
  ScopedCapsLock& operator=(const ScopedCapsLock&) = delete;
};

// The flags in order: the state is known, the lock is on, the key is being held down.
constexpr CapsLockState kUnlocked{true, false, false};
constexpr CapsLockState kLocked{true, true, false};
constexpr CapsLockState kLockedAndHeld{true, true, true};
constexpr CapsLockState kUnknown{false, false, false};

// A missing control or one of another class makes the cast null. The marker text then fails the
// comparison readably, where a plain dereference would crash the test.
std::string FieldText(DriverWindow& w, int id) {
  auto* field = qobject_cast<CDragDropEdit*>(w.Control(id));
  return field != nullptr ? Text(field->GetText()) : std::string("(no field)");
}

// Gives each test its own registry and a known, unlocked Caps Lock, so that the warning does not
// depend on the keyboard of the machine running the tests.
class PasswordDialogsTest : public ::testing::Test {
 protected:
  PrivateRegistry m_registry;
  ScopedCapsLock m_capsLock{kUnlocked};
};

TEST_F(PasswordDialogsTest, GetPasswordGivesThePasswordOnOkOnly) {
  // Runs the whole dialog once per way of ending it; c.confirms says whether that way must hand
  // the password over or give an empty string.
  for (const DialogEnding& c : DialogEndings()) {
    SCOPED_TRACE(c.name);
    DialogDriver driver;
    driver.WaitForModal(DialogOf(kGetTemplate, "Corvella"))
        .Do([](DriverWindow& w) {
          EXPECT_EQ(w.Window()->focusWidget(), w.Control(kGetField)) << "typing starts in the password field";
          EXPECT_TRUE(static_cast<CDragDropEdit*>(w.Control(kGetField))->IsSecret());
          // The Return sent after this step must therefore do nothing: the typing that follows
          // needs the dialog to be still open.
          EXPECT_FALSE(w.Enabled(IDOK)) << "nothing typed yet";
          EXPECT_EQ(w.Text(IDOK), "&OK");
          EXPECT_EQ(w.Text(IDCANCEL), "&Cancel");
          EXPECT_FALSE(w.Visible(2021)) << "the help button stays hidden";
        })
        .Key(Qt::Key_Return)
        .Type(kGetField, "open sesame")
        .Do([](DriverWindow& w) {
          EXPECT_TRUE(w.Enabled(IDOK));
          EXPECT_EQ(FieldText(w, kGetField), "open sesame") << "Space types a space";
        });
    // Adds the closing steps to the script. Nothing happens on screen before the dialog call
    // below, which blocks while the script runs.
    c.end(driver);
    driver.WaitForClose();
    // No context is given, so the dialog is expected under the title Corvella.
    EXPECT_EQ(Text(Corvella_GetPasswordDlg(nullptr, nullptr)), c.confirms ? "open sesame" : "");
    EXPECT_TRUE(driver.Finished());
  }
}

TEST_F(PasswordDialogsTest, PromptsKeepTheTemplateTextUnlessTheCallerGivesOne) {
  struct Case {
    const char* prompt;
    const char* getShown;
    const char* setShown;
  };
  // Null and the empty string both keep the template's text. The third prompt has tags and an
  // ampersand, which must reach the label unchanged.
  const Case cases[] = {
      {nullptr, "Please enter the password used to encrypt the data.",
       "Please enter the password for encrypting the data."},
      {"", "Please enter the password used to encrypt the data.", "Please enter the password for encrypting the data."},
      {"Password of <b>Safe</b> & Co:", "Password of <b>Safe</b> & Co:", "Password of <b>Safe</b> & Co:"},
  };
  CUIContext context;
  context.m_strCaption = "Vault & Co";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt != nullptr ? c.prompt : "(null)");
    DialogDriver driver;
    // Builds a step for either dialog. The ID and the pointer are captured by value because
    // checkPrompt's arguments are gone when the step runs; the text itself lives on in the cases.
    auto checkPrompt = [](int id, const char* shown) {
      return [id, shown](DriverWindow& w) {
        EXPECT_EQ(w.Text(id), shown);
        // A QLabel left at its default format would detect the tags and show a bold word instead
        // of the caller's characters.
        EXPECT_EQ(static_cast<QLabel*>(w.Control(id))->textFormat(), Qt::PlainText);
      };
    };
    driver.WaitForModal(DialogOf(kGetTemplate, "Vault & Co"))
        .Do(checkPrompt(kGetPrompt, c.getShown))
        .Key(Qt::Key_Escape)
        .WaitForClose()
        .WaitForModal(DialogOf(kSetTemplate, "Vault & Co"))
        .Do(checkPrompt(kSetPrompt, c.setShown))
        .Key(Qt::Key_Escape)
        .WaitForClose();
    // One script serves both dialogs, so the calls must come in its order: get first, then set.
    // Each returns when its Escape step closes the dialog.
    Corvella_GetPasswordDlg(&context, c.prompt);
    Corvella_SetPasswordDlg(&context, c.prompt);
    EXPECT_TRUE(driver.Finished());
  }
}

TEST_F(PasswordDialogsTest, SetPasswordRatesOnlyTheFirstEntryAsItIsTyped) {
  struct Step {
    // One typing step and the state expected after it. The first entry reaches 8 x log2(25) = 37
    // bits in the second step. In the third the two fields already differ and OK stays enabled:
    // they are compared when it is pressed, not during typing.
    int field;
    const char* typed;
    bool ok;
    int position;  // of the bar
    const char* bits;
    int sentence;
  };
  // Typing adds up: 9 letters of both cases give 9 x log2(50) = 50 bits; 21 characters of all
  // four classes 21 x log2(79) = 132 bits, more than the bar shows.
  const Step steps[] = {
      {kRepeatField, "abcdefgh", false, 0, "0 bits", 9110},
      {kNewField, "abcdefgh", true, 37, "37 bits", 9112},
      {kNewField, "Q", true, 50, "50 bits", 9113},
      {kNewField, "0$aB3$aB3$aB", true, 128, "132 bits", 9116},
  };
  DialogDriver driver;
  driver.WaitForModal(DialogOf(kSetTemplate)).Do([](DriverWindow& w) {
    EXPECT_EQ(w.Window()->focusWidget(), w.Control(kNewField));
    EXPECT_FALSE(w.Enabled(IDOK));
    EXPECT_EQ(w.Text(kQualityBits), "0 bits");
    EXPECT_EQ(w.Position(kQualityBar), 0);
  });
  // The steps refer to elements of the array, which outlives the dialog call below. The first
  // field grows from 8 to 9 to 21 characters, while the repeat field keeps its 8.
  for (const Step& step : steps) {
    driver.Type(step.field, step.typed).Do([&step](DriverWindow& w) {
      SCOPED_TRACE(step.typed);
      EXPECT_EQ(w.Enabled(IDOK), step.ok);
      EXPECT_EQ(w.Position(kQualityBar), step.position);
      EXPECT_EQ(w.Text(kQualityBits), step.bits);
      EXPECT_EQ(w.Text(kQualitySentence), Text(Corvella_LoadString(step.sentence)));
    });
  }
  driver.Click(IDCANCEL).WaitForClose();
  EXPECT_EQ(Text(Corvella_SetPasswordDlg(nullptr, nullptr)), "") << "Cancel after typing gives nothing";
  EXPECT_TRUE(driver.Finished());
}

// The entries differ in the case of one letter, enough for OK to bring up message 9100 instead of
// closing. Return dismisses the message, and the same dialog window has to come back with both
// entries untouched.
TEST_F(PasswordDialogsTest, SetPasswordStaysOpenWhileTheEntriesDiffer) {
  DialogDriver driver;
  driver.WaitForModal(DialogOf(kSetTemplate))
      .Type(kNewField, "Secret7")
      .Type(kRepeatField, "secret7")
      .Click(IDOK)
      .WaitForModal(DialogOf(kMessageTemplate))
      .Do([](DriverWindow& w) { EXPECT_EQ(w.Text(kMessageText), Text(Corvella_LoadString(9100))); })
      .Key(Qt::Key_Return)
      .WaitForModal({.templateId = kSetTemplate, .isNew = false})
      .Do([](DriverWindow& w) {
        EXPECT_EQ(FieldText(w, kNewField), "Secret7");
        EXPECT_EQ(FieldText(w, kRepeatField), "secret7");
      })
      .Type(kRepeatField, "")
      .Do([](DriverWindow& w) {
        auto* repeat = static_cast<CDragDropEdit*>(w.Control(kRepeatField));
        // Selects just the leading s, so that the S typed next replaces it: secret7 becomes
        // Secret7 and the Return after it is accepted.
        repeat->SetSel(0, 1);
      })
      .Type(kRepeatField, "S")
      .Key(Qt::Key_Return)
      .WaitForClose();
  EXPECT_EQ(Text(Corvella_SetPasswordDlg(nullptr, nullptr)), "Secret7");
  EXPECT_TRUE(driver.Finished());
}

// Opens each dialog with the lock on, then changes the keyboard state under the open dialog. No
// key event goes with a change, so the dialog must notice it by itself, and each check waits for
// the result rather than reading it at once.
TEST_F(PasswordDialogsTest, CapsLockWarningShowsExactlyWhileTheKeyIsLocked) {
  struct Dialog {
    int templateId;
    int icon;
    int text;
    std::function<void()> run;
  };
  const Dialog dialogs[] = {
      {kGetTemplate, 2047, 2048, [] { Corvella_GetPasswordDlg(nullptr, nullptr); }},
      {kSetTemplate, 2045, 2046, [] { Corvella_SetPasswordDlg(nullptr, nullptr); }},
  };
  struct Change {
    const char* name;
    CapsLockState state;
    bool shown;
  };
  // A lock whose key is still held down counts as not yet locked, and an unknown state hides the
  // warning. The last entry shows that it comes back after an unknown state.
  const Change changes[] = {
      {"unlocked", kUnlocked, false},
      {"locked and held", kLockedAndHeld, false},
      {"locked", kLocked, true},
      {"unknown", kUnknown, false},
      {"locked again", kLocked, true},
  };
  for (const Dialog& dialog : dialogs) {
    SCOPED_TRACE(dialog.templateId);
    // Set before the dialog opens, because the first step expects the warning to be there from the
    // start.
    SetCapsLockStateOverride(kLocked);
    DialogDriver driver;
    driver.WaitForModal(DialogOf(dialog.templateId)).Do([&dialog](DriverWindow& w) {
      EXPECT_TRUE(w.Visible(dialog.icon)) << "locked when the dialog opens";
      EXPECT_TRUE(w.Visible(dialog.text));
      // A visible label can still be blank; this makes sure a picture was actually loaded into it.
      EXPECT_FALSE(static_cast<QLabel*>(w.Control(dialog.icon))->pixmap().isNull());
      EXPECT_EQ(w.Text(dialog.text), "The Caps Lock key is on. You are writing in upper case.");
    });
    for (const Change& change : changes) {
      // Changing the state inside a step makes it happen while the dialog is open; done directly
      // in this loop, every change would be over before dialog.run().
      driver.Do([&change](DriverWindow&) { SetCapsLockStateOverride(change.state); })
          .WaitUntil(
              [&dialog, &change](DriverWindow& w) {
                // Icon and text must both have arrived at the expected state; one alone does not
                // end the wait.
                return w.Visible(dialog.icon) == change.shown && w.Visible(dialog.text) == change.shown;
              },
              std::string("the warning after ") + change.name);
    }
    driver.Key(Qt::Key_Escape).WaitForClose();
    // Opens the dialog and blocks until Escape. The steps hold references to dialog and to the
    // changes, which are all still alive here.
    dialog.run();
    EXPECT_TRUE(driver.Finished());
  }
}

// The warning is switched on so that the layout check covers the fullest form of both dialogs, in
// each of the six languages.
TEST_F(PasswordDialogsTest, LookFinishedInEveryLanguageWithTheWarning) {
  ScopedCapsLock locked(kLocked);
  for (std::uint16_t language = 0; language < kLanguages; ++language) {
    // Must be in place before the dialogs are opened, since they are built from the strings of the
    // current language.
    ScopedLanguage scoped(language);
    SCOPED_TRACE(static_cast<const char*>(LanguageCode(language)));
    DialogDriver driver;
    driver.WaitForModal(DialogOf(kGetTemplate))
        .Type(kGetField, "correct horse")
        .Do([](DriverWindow& w) { ExpectFinishedLayout(w.Window()); })
        .Screenshot("password-get")
        .Key(Qt::Key_Escape)
        .WaitForClose()
        .WaitForModal(DialogOf(kSetTemplate))
        .Type(kNewField, "correct horse")
        .Type(kRepeatField, "correct")
        .Do([](DriverWindow& w) { ExpectFinishedLayout(w.Window()); })
        .Screenshot("password-set")
        .Key(Qt::Key_Escape)
        .WaitForClose();
    Corvella_GetPasswordDlg(nullptr, nullptr);
    Corvella_SetPasswordDlg(nullptr, nullptr);
    EXPECT_TRUE(driver.Finished());
  }
}

// One key event into the field as the Wayland platform makes it from the compositor's key: the
// native modifiers are the compositor's latest.
void WaylandKey(DriverWindow& w, int field, QEvent::Type type, int key, quint32 nativeModifiers) {
  // Qt's own modifiers have no flag for Caps Lock, so the lock travels in the native modifiers
  // alone. The scan code and virtual key are left at 0.
  QKeyEvent event(type, key, Qt::NoModifier, 0, 0, nativeModifiers);
  // sendEvent delivers before it returns, so an event on the stack is enough.
  QApplication::sendEvent(w.Control(field), &event);
}

// Wayland gives no way to ask for the keyboard: the warning shows from the first key that comes
// with the lock on, and goes once Caps Lock is switched off, with no further key.
TEST(PasswordDialogsOnWayland, CapsLockWarningFollowsTheKeys) {
  if (!WestonInstalled()) GTEST_SKIP() << "the Wayland platform needs weston (scripts/packages.txt installs it)";
  // The steps below run only in a process where this gives false.
  if (RunsOnWayland()) return;
  constexpr int kIcon = 2047;
  constexpr int kText = 2048;
  constexpr quint32 kLock = CCapsLockRecorder::kLockModifier;
  DialogDriver driver;
  driver.WaitForModal(DialogOf(kGetTemplate))
      .Do([](DriverWindow& w) {
        EXPECT_FALSE(w.Visible(kIcon)) << "no key yet: the state is unknown";
        EXPECT_FALSE(w.Visible(kText));
        // An ordinary letter that carries the lock bit; it is the first sign of the lock the
        // dialog gets.
        WaylandKey(w, kGetField, QEvent::KeyPress, Qt::Key_A, kLock);
      })
      .WaitUntil([](DriverWindow& w) { return w.Visible(kIcon) && w.Visible(kText); }, "the warning after the first key")
      .Do([](DriverWindow& w) {
        // All three events still carry the lock bit, even the release of Caps Lock. That the lock
        // is now off has to be concluded from the press and release of the key itself, and the
        // wait that follows sends nothing more.
        WaylandKey(w, kGetField, QEvent::KeyRelease, Qt::Key_A, kLock);
        WaylandKey(w, kGetField, QEvent::KeyPress, Qt::Key_CapsLock, kLock);
        WaylandKey(w, kGetField, QEvent::KeyRelease, Qt::Key_CapsLock, kLock);
      })
      .WaitUntil([](DriverWindow& w) { return !w.Visible(kIcon) && !w.Visible(kText); },
                 "no warning once Caps Lock is off")
      .Key(Qt::Key_Escape)
      .WaitForClose();
  Corvella_GetPasswordDlg(nullptr, nullptr);
  EXPECT_TRUE(driver.Finished());
}

}  // namespace

/*
 * Opens the start options through Corvella_ConfigMiscDlg and compares what is done in the dialog
 * with what ends up stored. The call is modal, so a test first queues its steps on a DialogDriver
 * and then makes the call; the steps run while it blocks, and Finished is checked afterwards.
 * Stored results are read back from the fixture's CConfig and from the desktop entry in an
 * autostart folder that belongs to the test.
 */
#include "CConfigMiscDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <filesystem>
#include <string>

#include "DialogChecks.h"
#include "corvella/CConfig.h"
#include "corvella/CProductContext.h"
#include "corvella/StandardDialogs.h"
#include "corvella/Status.h"
#include "support/DialogDriver.h"
#include "support/PrivateRegistry.h"
#include "support/ScopedEnvironment.h"

namespace {

constexpr int kQuestion = 2008;
constexpr int kMessage = 2003;
constexpr char kAutostartName[] = "CorvellaCoffer";

// A product with its settings in a registry and a configuration folder of the test's own.
class CConfigMiscDialogTest : public ::testing::Test {
 protected:
  // The product gets the address of a fixture member, so settings written by the dialog can be
  // read directly from m_config.
  CConfigMiscDialogTest() { m_product.m_pConfig = &m_config; }

  // With the name above this gives autostart/CorvellaCoffer.desktop below the test's configuration
  // folder.
  std::string EntryPath() const { return m_configHome + "/autostart/" + kAutostartName + ".desktop"; }

  // The order of these members matters: the registry supplies the folder, the folder goes into the
  // environment variable, and only then is the configuration made. Destruction runs the other way,
  // so the registry outlives its users.
  PrivateRegistry m_registry;
  std::string m_configHome = m_registry.Folder() + "/config";
  ScopedEnvironment m_environment{"XDG_CONFIG_HOME", m_configHome};
  CConfig m_config{"Software/Corvella/Coffer/6"};
  CProductContext m_product;
};

}  // namespace

TEST_F(CConfigMiscDialogTest, ShowsTheStartOptionsAsOffered) {
  struct Case {
    const char* name;
    const char* autostartName;
    int offerStartHidden;
    bool startOptions;
    bool startHidden;
  };
  // The autostart name decides about the whole group, and an empty name counts like a null one.
  // The offer of a hidden start matters only when there is a name, as the last two rows pass 1 and
  // still expect no check box.
  const Case cases[] = {
      {"both", kAutostartName, 1, true, true},
      {"hidden start not offered", kAutostartName, 0, true, false},
      {"no autostart name", "", 1, false, false},
      {"null autostart name", nullptr, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogDriver driver;
    // No context is passed here, and the dialog is expected under the title "Corvella"; the
    // language test below passes a caption of its own.
    driver.WaitForModal(DialogOf(CConfigMiscDialog::kTemplate, "Corvella"))
        .Do([&](DriverWindow& w) {
          EXPECT_EQ(w.Visible(2066), c.startOptions);
          EXPECT_EQ(w.Visible(1029), c.startOptions);
          EXPECT_EQ(w.Visible(1030), c.startHidden);
          // The button for the hidden messages does not belong to the start options, so it stays
          // in all four cases.
          EXPECT_TRUE(w.Visible(1011));
        })
        .Click(IDCANCEL);
    EXPECT_EQ(Corvella_ConfigMiscDlg(nullptr, &m_product, "Coffer", c.autostartName, c.offerStartHidden),
              RESULT_CANCELLED);
    EXPECT_TRUE(driver.Finished());
  }
}

TEST_F(CConfigMiscDialogTest, OkWritesTheRunValueTheDesktopEntryAndTheHiddenStart) {
  DialogDriver driver;
  driver.WaitForModal(DialogOf(CConfigMiscDialog::kTemplate))
      .Do([](DriverWindow& w) {
        // The registry is new for this test, so the boxes start from settings that were never
        // written.
        EXPECT_FALSE(w.Checked(1029));
        EXPECT_FALSE(w.Enabled(1030)) << "greyed while autostart is off";
      })
      .Click(1029)
      .Do([](DriverWindow& w) { EXPECT_TRUE(w.Enabled(1030)); })
      .Click(1030)
      .Click(IDOK);
  EXPECT_EQ(Corvella_ConfigMiscDlg(nullptr, &m_product, "Coffer", kAutostartName, 1), RESULT_OK);
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(m_config.GetAutostart(kAutostartName), 1);
  // The setting and the desktop entry are checked separately, since one could be written without
  // the other.
  EXPECT_TRUE(std::filesystem::exists(EntryPath()));
  EXPECT_EQ(m_config.GetStartHidden("Coffer"), 1);

  // Shown again, the dialog reads what was stored; unticking autostart greys the hidden start
  // and OK removes the entry.
  DialogDriver again;
  again.WaitForModal(DialogOf(CConfigMiscDialog::kTemplate))
      .Do([](DriverWindow& w) {
        EXPECT_TRUE(w.Checked(1029));
        EXPECT_TRUE(w.Checked(1030));
        EXPECT_TRUE(w.Enabled(1030));
      })
      .Click(1029)
      .Do([](DriverWindow& w) { EXPECT_FALSE(w.Enabled(1030)); })
      .Key(Qt::Key_Return);
  EXPECT_EQ(Corvella_ConfigMiscDlg(nullptr, &m_product, "Coffer", kAutostartName, 1), RESULT_OK);
  EXPECT_TRUE(again.Finished());
  EXPECT_EQ(m_config.GetAutostart(kAutostartName), 0);
  EXPECT_FALSE(std::filesystem::exists(EntryPath()));
}

TEST_F(CConfigMiscDialogTest, CancelWritesNothing) {
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel");
    DialogDriver driver;
    // Both boxes are ticked before leaving, so a dialog that saved on the way out would leave
    // traces in each of the places checked below.
    driver.WaitForModal(DialogOf(CConfigMiscDialog::kTemplate)).Click(1029).Click(1030);
    if (escape)
      driver.Key(Qt::Key_Escape);
    else
      driver.Click(IDCANCEL);
    EXPECT_EQ(Corvella_ConfigMiscDlg(nullptr, &m_product, "Coffer", kAutostartName, 1), RESULT_CANCELLED);
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(m_config.GetAutostart(kAutostartName), 0);
    EXPECT_FALSE(std::filesystem::exists(EntryPath()));
    // This asks whether the value exists rather than what it is, because a stored 0 would read the
    // same as no value.
    EXPECT_EQ(m_config.ValueExists(HKEY_CURRENT_USER, "", "StartHidden"), 0);
  }
}

TEST_F(CConfigMiscDialogTest, AHiddenStartThatIsNotShownKeepsItsStoredValue) {
  // The empty autostart name below hides the check box. If OK wrote the state of a hidden box,
  // this 1 would be lost.
  m_config.SetStartHidden("Coffer", 1);
  DialogDriver driver;
  driver.WaitForModal(DialogOf(CConfigMiscDialog::kTemplate)).Click(IDOK);
  EXPECT_EQ(Corvella_ConfigMiscDlg(nullptr, &m_product, "Coffer", "", 1), RESULT_OK);
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(m_config.GetStartHidden("Coffer"), 1);
}

TEST_F(CConfigMiscDialogTest, TheButtonShowsEveryHiddenMessageAgainAfterAsking) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    // The flags are set anew in each pass. Two different names are used to show that the button is
    // not limited to the product's own key.
    m_config.SetDontShow("SaveDone", 1);
    m_config.SetDontShow("Coffer", 1);
    DialogDriver driver;
    driver.WaitForModal(DialogOf(CConfigMiscDialog::kTemplate))
        .Click(1011)
        .WaitForModal(DialogOf(kQuestion))
        .Do([](DriverWindow& w) {
          EXPECT_NE(w.Window()->parentWidget(), nullptr) << "the question belongs to the start options";
        })
        .Click(yes ? IDOK : IDCANCEL);
    // Only a confirmed question is followed by a message box, so this step has to be queued
    // between the question and the return to the start options.
    if (yes) driver.WaitForModal(DialogOf(kMessage)).Click(IDOK);
    // The last field says that the window need not be new: the start options were open all the
    // time behind the question.
    driver.WaitForModal({CConfigMiscDialog::kTemplate, "", false}).Click(IDCANCEL);
    EXPECT_EQ(Corvella_ConfigMiscDlg(nullptr, &m_product, "Coffer", kAutostartName, 1), RESULT_CANCELLED);
    EXPECT_TRUE(driver.Finished());
    // The dialog itself was left with Cancel, so a cleared flag shows that the button takes effect
    // at once and does not wait for OK.
    EXPECT_EQ(m_config.GetDontShow("SaveDone"), yes ? 0u : 1u);
    EXPECT_EQ(m_config.GetDontShow("Coffer"), yes ? 0u : 1u);
  }
}

// No help file of the product lies beside this test program, so F1 ends in the help error,
// which belongs to the start options and leaves them open behind it.
TEST_F(CConfigMiscDialogTest, F1AsksForTheProductsHelpAndReportsAMissingFile) {
  m_product.m_strProductID = "COFR6";
  // The window is remembered from the first step, so that the error box can be compared with it as
  // its parent.
  QWidget* startOptions = nullptr;
  DialogDriver driver;
  driver.WaitForModal(DialogOf(CConfigMiscDialog::kTemplate))
      .Do([&](DriverWindow& w) { startOptions = w.Window(); })
      .Key(Qt::Key_F1)
      .WaitForModal(DialogOf(2004))
      .Do([&](DriverWindow& w) {
        EXPECT_EQ(w.Text(2004), "An error occurred while loading the help file.");
        EXPECT_EQ(w.Window()->parentWidget(), startOptions);
      })
      .Key(Qt::Key_Escape)
      .WaitForModal({CConfigMiscDialog::kTemplate, "", false})
      .Click(IDCANCEL);
  EXPECT_EQ(Corvella_ConfigMiscDlg(nullptr, &m_product, "Coffer", kAutostartName, 1), RESULT_CANCELLED);
  EXPECT_TRUE(driver.Finished());
}

TEST_F(CConfigMiscDialogTest, WithoutProductSettingsNothingIsShown) {
  // No driver is queued, because both calls have to return before any dialog opens; the recorder
  // proves that none did.
  ShownDialogs shown;
  CProductContext empty;
  EXPECT_EQ(Corvella_ConfigMiscDlg(nullptr, &empty, "Coffer", kAutostartName, 1), RESULT_MISSING_ARGUMENT);
  EXPECT_EQ(Corvella_ConfigMiscDlg(nullptr, nullptr, "Coffer", kAutostartName, 1), RESULT_MISSING_ARGUMENT);
  EXPECT_TRUE(shown.Templates().empty());
}

TEST_F(CConfigMiscDialogTest, LooksFinishedInEveryLanguage) {
  // The position in this array is the language number, so the order has to match the numbers 0 to
  // 5 used by the loop.
  const char* frames[] = {"Start options", "Startoptionen", "Options de démarrage",
                          "Opciones de inicio", "Opzioni di avvio", "Opstartopties"};
  for (std::uint16_t language = 0; language < 6; ++language) {
    ScopedLanguage scope(language);
    SCOPED_TRACE(static_cast<const char*>(LanguageCode(language)));
    CUIContext context;
    context.m_strCaption = "Corvella Coffer";
    DialogDriver driver;
    driver.WaitForModal(DialogOf(CConfigMiscDialog::kTemplate, "Corvella Coffer"))
        .Do([&](DriverWindow& w) {
          // Control 2066 is the group box around the start options, and its title is the text that
          // changes with the language.
          EXPECT_EQ(w.Text(2066), frames[language]);
          ExpectFinishedLayout(w.Window());
        })
        .Screenshot("start-options")
        .Key(Qt::Key_Escape);
    Corvella_ConfigMiscDlg(&context, &m_product, "Coffer", kAutostartName, 1);
    EXPECT_TRUE(driver.Finished());
  }
}

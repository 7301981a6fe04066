/*
 * Runs the library's dialog functions against a scripted user and checks what the dialogs show,
 * what the functions return and what they store. The dialogs are modal, so a test first gives a
 * DialogDriver its steps, then makes the blocking call, then asks Finished whether the steps ran
 * through. Ticks of the "do not show again" boxes are stored through the fixture's m_config, and a
 * table whose rounds may store one clears the settings at the start of each round. Where no dialog
 * may come up, a ShownDialogs recorder takes the driver's place and its list must stay empty.
 */
#include "corvella/StandardDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>

#include "CDragDropEdit.h"
#include "DialogChecks.h"
#include "corvella/CConfig.h"
#include "corvella/CUIContext.h"
#include "corvella/Resources.h"
#include "framework/WinDefs.h"
#include "support/CStrText.h"
#include "support/DialogDriver.h"
#include "support/PrivateRegistry.h"

namespace {

// Template numbers, as the driver waits for them. Control numbers are separate and may coincide:
// 2003 is also the icon inside the message dialog, and 2004 the text inside the error dialog.
constexpr int kMessage = 2003;
constexpr int kQuestion = 2008;
constexpr int kOptions = 215;
constexpr int kError = 2004;
constexpr int kGetText = 2026;

// A private registry and a product's settings in it.
class StandardDialogsTest : public ::testing::Test {
 protected:
  // Must stay above m_config: members are built in order and destroyed in reverse, so the registry
  // is there for the whole life of the settings object. GoogleTest makes a new fixture for each
  // test.
  PrivateRegistry m_registry;
  CConfig m_config{"Software/Corvella/StandardDialogsTest"};
};

}  // namespace

TEST_F(StandardDialogsTest, MessageShowsItsTextsAndOffersTheBoxOnlyWithSettingsAndAKey) {
  // The box needs both settings and a key that is neither null nor empty; each of the last three
  // cases takes one of these away.
  struct Case {
    const char* name;
    bool withConfig;
    const char* key;
    bool offered;
  };
  const Case cases[] = {
      {"settings and key", true, "X", true},
      {"no settings", false, "X", false},
      {"empty key", true, "", false},
      {"null key", true, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogDriver driver;
    driver.WaitForModal(DialogOf(kMessage, "Corvella"))
        .Do([&](DriverWindow& w) {
          EXPECT_EQ(w.Text(2002), "The file was saved.");
          // Texts are compared as the control holds them, with the ampersand that marks the Alt
          // key.
          EXPECT_EQ(w.Text(IDOK), "&OK");
          EXPECT_EQ(w.Visible(2013), c.offered);
          if (c.offered) {
            EXPECT_EQ(w.Text(2013), "Do not show this &message again");
          }
          EXPECT_FALSE(w.Visible(2003)) << "no icon in the context";
        })
        .Click(IDOK)
        .WaitForClose();
    // No round ticks the box, so nothing gets stored under "X" that would suppress the message in
    // a later round.
    Corvella_MessageDlg(nullptr, "The file was saved.", c.withConfig ? &m_config : nullptr, c.key, 0);
    EXPECT_TRUE(driver.Finished());
  }
}

TEST_F(StandardDialogsTest, ATickedMessageIsSkippedWithItsKeyOnlyAndKeepsItsAnswer) {
  DialogDriver first;
  // The box has to be clicked before OK, since OK closes the dialog.
  first.WaitForModal(DialogOf(kMessage)).Click(2013).Click(IDOK).WaitForClose();
  Corvella_MessageDlg(nullptr, "Hello", &m_config, "X", 0);
  ASSERT_TRUE(first.Finished());
  EXPECT_EQ(m_config.GetDontShow("X"), 1u);

  // Created after the first dialog has closed, so the list covers only the next call. It is read
  // before the loop below opens more dialogs.
  ShownDialogs shown;
  // No driver has steps for this call. If the message did come up, nothing would close it and the
  // call would not return.
  Corvella_MessageDlg(nullptr, "Hello", &m_config, "X", 0);
  EXPECT_TRUE(shown.Templates().empty()) << "the same key is not shown again";
  EXPECT_EQ(m_config.GetDontShow("X"), 1u);

  // The first round keeps the settings but uses the key "Y"; the second uses the ticked key "X"
  // without settings. The message must show in both, so a tick counts only with its own settings
  // and key.
  for (CConfig* config : {&m_config, static_cast<CConfig*>(nullptr)}) {
    SCOPED_TRACE(config != nullptr ? "another key" : "no settings");
    DialogDriver again;
    again.WaitForModal(DialogOf(kMessage))
        .Do([](DriverWindow& w) { EXPECT_FALSE(w.Checked(2013)); })
        .Click(IDOK)
        .WaitForClose();
    Corvella_MessageDlg(nullptr, "Hello", config, config != nullptr ? "Y" : "X", 0);
    EXPECT_TRUE(again.Finished());
  }
  EXPECT_EQ(m_config.GetDontShow("Y"), 0u) << "an unticked box stores nothing";

  // A value stored by someone else is kept as it is while it suppresses the message.
  m_config.SetDontShow("Z", 7);
  // The 7 shows that suppression is not tied to the value 1, and that a skipped message does not
  // write its own 1 over what it found.
  Corvella_MessageDlg(nullptr, "Hello", &m_config, "Z", 0);
  EXPECT_EQ(m_config.GetDontShow("Z"), 7u);
}

TEST_F(StandardDialogsTest, TheMessageBoxCountsHoweverTheDialogEnds) {
  // The stored value is the state of the box at the end, whichever way the dialog closes. Starting
  // at 0, a click gives 1; starting at 1, no click leaves 1 and a click gives 0.
  struct Case {
    const char* name;
    int initiallyChecked;
    bool clickBox;
    std::function<void(DialogDriver&)> end;
    std::uint32_t stored;
  };
  const Case cases[] = {
      {"ticked, OK", 0, true, [](DialogDriver& d) { d.Click(IDOK); }, 1},
      {"ticked, close box", 0, true, CloseBox, 1},
      {"ticked, Escape", 0, true, [](DialogDriver& d) { d.Key(Qt::Key_Escape); }, 1},
      {"ticked by the caller, left so", 1, false, [](DialogDriver& d) { d.Key(Qt::Key_Return); }, 1},
      {"ticked by the caller, unticked", 1, true, [](DialogDriver& d) { d.Click(IDOK); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The empty key clears all stored ticks. Without this the 1 stored under "K" by the first
    // round would suppress the message in the second, and the driver would wait in vain.
    m_config.ResetDontShow("");
    DialogDriver driver;
    // Reads the box before the click below is added, because that click toggles it.
    driver.WaitForModal(DialogOf(kMessage)).Do([&](DriverWindow& w) {
      EXPECT_EQ(w.Checked(2013), c.initiallyChecked != 0);
    });
    if (c.clickBox) driver.Click(2013);
    c.end(driver);
    driver.WaitForClose();
    Corvella_MessageDlg(nullptr, "Hello", &m_config, "K", c.initiallyChecked);
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(m_config.GetDontShow("K"), c.stored);
  }
}

TEST_F(StandardDialogsTest, QuestionAnswersAndRemembersTheTickWhateverTheAnswer) {
  // answer is what the function returns, 1 for Yes and 0 for No. The ticked cases both end in No,
  // to show that the tick is stored even then.
  struct Case {
    const char* name;
    bool tick;
    std::function<void(DialogDriver&)> end;
    int answer;
  };
  const Case cases[] = {
      {"Yes", false, [](DialogDriver& d) { d.Click(IDOK); }, 1},
      {"Enter", false, [](DialogDriver& d) { d.Key(Qt::Key_Return); }, 1},
      {"No", false, [](DialogDriver& d) { d.Click(IDCANCEL); }, 0},
      {"Escape", false, [](DialogDriver& d) { d.Key(Qt::Key_Escape); }, 0},
      {"close box", false, CloseBox, 0},
      {"ticked, close box", true, CloseBox, 0},
      {"ticked, No", true, [](DialogDriver& d) { d.Click(IDCANCEL); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_config.ResetDontShow("");
    DialogDriver driver;
    driver.WaitForModal(DialogOf(kQuestion, "Coffer")).Do([](DriverWindow& w) {
      EXPECT_EQ(w.Text(2010), "Delete the file?");
      EXPECT_EQ(w.Text(IDOK), "&Yes");
      EXPECT_EQ(w.Text(IDCANCEL), "N&o");
      EXPECT_EQ(w.Text(2014), "Do not &ask again.");
      EXPECT_TRUE(w.Visible(2014));
    });
    if (c.tick) driver.Click(2014);
    c.end(driver);
    driver.WaitForClose();
    CUIContext context;
    context.m_strCaption = "Coffer";
    // The third argument, 1, is the answer assumed when the question is skipped. While the dialog
    // shows, the user's choice wins: No returns 0 here.
    EXPECT_EQ(Corvella_QuestionDlg(&context, "Delete the file?", 1, &m_config, "Q", 0), c.answer);
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(m_config.GetDontShow("Q"), c.tick ? 1u : 0u);
    // Only a ticked round may go on: after an unticked one the calls below would open the question
    // with no driver to answer it.
    if (!c.tick) continue;
    // Answered No with the box ticked: from now on the caller's assumed answer comes back.
    ShownDialogs shown;
    // The two calls differ only in the assumed answer and return 1 and 0. The user's No is not
    // what was remembered, only that the question is to be skipped.
    EXPECT_EQ(Corvella_QuestionDlg(&context, "Delete the file?", 1, &m_config, "Q", 0), 1);
    EXPECT_EQ(Corvella_QuestionDlg(&context, "Delete the file?", 0, &m_config, "Q", 0), 0);
    EXPECT_TRUE(shown.Templates().empty());
  }
}

TEST_F(StandardDialogsTest, QuestionWithoutSettingsHidesTheBox) {
  DialogDriver driver;
  driver.WaitForModal(DialogOf(kQuestion)).Do([](DriverWindow& w) { EXPECT_FALSE(w.Visible(2014)); }).Click(IDOK);
  // The assumed answer is 0, so a result of 1 can only come from the click on OK.
  EXPECT_EQ(Corvella_QuestionDlg(nullptr, "Go on?", 0, nullptr, "Q", 1), 1);
  EXPECT_TRUE(driver.Finished());
}

TEST_F(StandardDialogsTest, OptionsGiveTheNumberOfTheAnswer) {
  struct Case {
    const char* name;
    std::function<void(DialogDriver&)> end;
    unsigned long result;
  };
  // Answers count from 1: control 216 gives 1, 217 gives 2 and 218 gives 3. Escape and the close
  // box count as the third answer, whatever text that button carries.
  const Case cases[] = {
      {"first button", [](DialogDriver& d) { d.Click(216); }, 1},
      {"second button", [](DialogDriver& d) { d.Click(217); }, 2},
      {"third button", [](DialogDriver& d) { d.Click(218); }, 3},
      {"Enter", [](DialogDriver& d) { d.Key(Qt::Key_Return); }, 1},
      {"Escape", [](DialogDriver& d) { d.Key(Qt::Key_Escape); }, 3},
      {"close box", CloseBox, 3},
  };
  // Form 1 shows the library's Yes, No and Cancel, form 0 the caller's texts. The results must be
  // the same in both.
  for (const unsigned char form : {1, 0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (form == 1 ? ", standard form" : ", caller's texts"));
      DialogDriver driver;
      driver.WaitForModal(DialogOf(kOptions, "Corvella")).Do([&](DriverWindow& w) {
        EXPECT_EQ(w.Text(201), "Replace the file?");
        const char* expected[] = {"&Yes", "N&o", "&Cancel"};
        const char* own[] = {"&Replace", "&Keep both", "&Skip"};
        // The three buttons have consecutive control numbers, 216 to 218.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(w.Text(216 + i), form == 1 ? expected[i] : own[i]);
        EXPECT_FALSE(w.Visible(207));
        EXPECT_FALSE(w.Visible(203));
        EXPECT_EQ(w.Window()->focusWidget(), w.Control(216));
      });
      c.end(driver);
      driver.WaitForClose();
      // The caller's texts are passed in both forms, so the standard form is also shown to ignore
      // them.
      EXPECT_EQ(Corvella_OptionsDlg(nullptr, "Replace the file?", form, "&Replace", "&Keep both", "&Skip", 2),
                c.result);
      EXPECT_TRUE(driver.Finished());
    }
  }
}

TEST_F(StandardDialogsTest, ErrorShowsTheCodeLineOnlyForANonzeroCode) {
  struct Case {
    unsigned int code;
    const char* line;
  };
  // The code is passed unsigned but shown as a signed number, so 0xFFFFFFFF reads -1. For 0 the
  // line is both empty and hidden.
  const Case cases[] = {{0, ""}, {42, "Errorcode: 42"}, {0xFFFFFFFFu, "Errorcode: -1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    DialogDriver driver;
    driver.WaitForModal(DialogOf(kError, "Error"))
        .Do([&](DriverWindow& w) {
          EXPECT_EQ(w.Text(2004), "The archive is damaged.");
          EXPECT_EQ(w.Text(2015), c.line);
          EXPECT_EQ(w.Visible(2015), c.code != 0);
          EXPECT_EQ(w.Text(IDOK), "&OK");
          // The dialog has two icon controls: 2016 holds the error icon even without a context,
          // while 2005 is for the product's icon and stays hidden here.
          auto* icon = qobject_cast<QLabel*>(w.Control(2016));
          ASSERT_NE(icon, nullptr);
          EXPECT_FALSE(icon->pixmap().isNull()) << "the desktop's error icon";
          EXPECT_FALSE(w.Visible(2005)) << "no product icon in the context";
        })
        .Click(IDOK)
        .WaitForClose();
    Corvella_ErrorDlg(nullptr, "The archive is damaged.", c.code);
    EXPECT_TRUE(driver.Finished());
  }
}

TEST_F(StandardDialogsTest, TheContextGivesTitleOwnerAndIcon) {
  QWidget owner;
  // The owner's middle is at about (190, 130), so a dialog still placed over it would miss the
  // middle of an ordinary screen in the second half of the test.
  owner.setGeometry(40, 30, 300, 200);
  owner.show();
  HICON icon = Corvella_LoadIcon(128);
  ASSERT_NE(icon, nullptr);
  CUIContext context;
  context.m_strCaption = "Coffer";
  context.m_hOwner = &owner;
  context.m_hIcon = icon;

  DialogDriver driver;
  // One driver scripts both dialogs, so its two waits must stand in the order of the two calls
  // below.
  driver.WaitForModal(DialogOf(kError, "Coffer"))
      .Do([&](DriverWindow& w) {
        EXPECT_EQ(w.Window()->parentWidget(), &owner);
        EXPECT_TRUE(w.Visible(2005));
        EXPECT_FALSE(qobject_cast<QLabel*>(w.Control(2005))->pixmap().isNull());
        EXPECT_FALSE(w.Window()->windowIcon().isNull());
      })
      .Click(IDOK)
      .WaitForModal(DialogOf(kMessage))
      .Do([&](DriverWindow& w) {
        EXPECT_TRUE(w.Visible(2003));
        // Without an owner the dialog stands in the middle of the screen.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = w.Window()->frameGeometry();
        // One pixel of slack, because a frame with an odd size and a screen with an even one have
        // no common middle pixel.
        EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
        EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
      })
      .Click(IDOK);
  Corvella_ErrorDlg(&context, "The archive is damaged.", 0);
  // Only the owner is taken away. The caption and the icon stay in the context, which is why the
  // message still shows its icon.
  context.m_hOwner = nullptr;
  Corvella_MessageDlg(&context, "Done.", nullptr, nullptr, 0);
  EXPECT_TRUE(driver.Finished());
  Corvella_DestroyIcon(icon);
}

TEST_F(StandardDialogsTest, EngineErrorsShowTheirExplanationAndUnknownPairsNothing) {
  struct Case {
    unsigned char category;
    unsigned int code;
    int stringId;  // 0: unknown
  };
  // Category and code count together: 711 has an explanation in category 2 but none in 3, and 781
  // in 2 but none in 1. Several codes may share one text, as 310 and 311 do.
  const Case cases[] = {
      {1, 1, 9152},   {1, 780, 9160}, {2, 208, 9153}, {2, 310, 9157}, {2, 311, 9157}, {2, 312, 9159},
      {2, 600, 9158}, {2, 601, 9155}, {2, 602, 9155}, {2, 700, 9154}, {2, 701, 9156}, {2, 702, 9156},
      {2, 711, 9150}, {2, 781, 9160}, {3, 1, 0},      {3, 711, 0},    {2, 209, 0},    {1, 781, 0},
      {2, 1, 0},      {0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.code));
    ShownDialogs shown;
    if (c.stringId == 0) {
      // An unknown pair returns 0 and opens nothing, not even for the leading text, so the caller
      // can tell that the user has seen no message.
      EXPECT_EQ(Corvella_CEDIErrorDlg(nullptr, "Cannot open report.dat.", c.category, c.code), 0);
      EXPECT_TRUE(shown.Templates().empty());
      continue;
    }
    // The leading text comes first, then a blank line, then the explanation.
    const std::string expected = "Cannot open report.dat.\n\n" + Text(Corvella_LoadString(c.stringId));
    DialogDriver driver;
    driver.WaitForModal(DialogOf(kMessage))
        .Do([&](DriverWindow& w) {
          EXPECT_EQ(w.Text(2002), expected);
          EXPECT_FALSE(w.Visible(2013));
        })
        .Click(IDOK);
    EXPECT_EQ(Corvella_CEDIErrorDlg(nullptr, "Cannot open report.dat.", c.category, c.code), 1);
    EXPECT_TRUE(driver.Finished());
  }
}

TEST_F(StandardDialogsTest, AnEngineErrorWithoutLeadingTextShowsTheExplanationAlone) {
  // With an empty or a null lead the blank line must go too, so the dialog's text starts with the
  // explanation itself.
  for (const char* lead : {"", static_cast<const char*>(nullptr)}) {
    DialogDriver driver;
    // The text is spelled out here instead of loaded by its number, so the check holds only while
    // the library's texts are in English.
    driver.WaitForModal(DialogOf(kMessage))
        .Do([](DriverWindow& w) { EXPECT_EQ(w.Text(2002), "Incorrect password. Passwords are case sensitive."); })
        .Click(IDOK);
    EXPECT_EQ(Corvella_CEDIErrorDlg(nullptr, lead, 2, 711), 1);
    EXPECT_TRUE(driver.Finished());
  }
}

TEST_F(StandardDialogsTest, GetTextGivesTheTextOnOkAndNothingOtherwise) {
  // Each of the five endings gets a new driver and the same offered text, so only the ending
  // decides the result.
  for (const DialogEnding& c : DialogEndings()) {
    SCOPED_TRACE(c.name);
    DialogDriver driver;
    driver.WaitForModal(DialogOf(kGetText, "Corvella"))
        .Do([](DriverWindow& w) {
          EXPECT_EQ(w.Text(2057), "Name of the new folder:");
          EXPECT_EQ(w.Text(2055), "draft");
          EXPECT_EQ(w.Text(IDOK), "&OK");
          EXPECT_EQ(w.Text(IDCANCEL), "&Cancel");
          EXPECT_EQ(static_cast<QLineEdit*>(w.Control(2055))->echoMode(), QLineEdit::Normal);
          EXPECT_EQ(w.Window()->focusWidget(), w.Control(2055));
        })
        .Type(2055, "draft 2")
        .Do([](DriverWindow& w) { EXPECT_EQ(w.Text(2055), "draft 2") << "typing replaces the offered text"; });
    c.end(driver);
    driver.WaitForClose();
    // A dropped entry returns the empty string: neither the typed "draft 2" nor the offered
    // "draft" comes back.
    EXPECT_EQ(Text(Corvella_GetTextDlg(nullptr, "Name of the new folder:", "draft", 0)), c.confirms ? "draft 2" : "");
    EXPECT_TRUE(driver.Finished());
  }
}

TEST_F(StandardDialogsTest, GetTextMasksAPassword) {
  DialogDriver driver;
  driver.WaitForModal(DialogOf(kGetText))
      .Do([](DriverWindow& w) {
        // The cast is unchecked. It holds only while the dialog builds control 2055 as a
        // CDragDropEdit.
        auto* edit = static_cast<CDragDropEdit*>(w.Control(2055));
        EXPECT_TRUE(edit->IsSecret()) << "a masked entry keeps its text in secure memory";
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        // The entry is read through GetText because text() stays empty for a masked field, as the
        // step after the typing checks.
        EXPECT_EQ(Text(edit->GetText()), "init");
        EXPECT_EQ(edit->MaskText(1), QStringLiteral("*"));
        EXPECT_EQ(w.Window()->focusWidget(), edit);
      })
      .Type(2055, "Grüße 7")
      .Do([](DriverWindow& w) {
        auto* edit = static_cast<CDragDropEdit*>(w.Control(2055));
        EXPECT_TRUE(edit->text().isEmpty()) << "QLineEdit never holds the password";
      })
      .Click(IDOK);
  // "Grüße 7" has 7 characters but 9 bytes in UTF-8, so the comparison also catches an entry cut
  // to its number of characters.
  EXPECT_EQ(Text(Corvella_GetTextDlg(nullptr, "Password:", "init", '*')), "Grüße 7");
  EXPECT_TRUE(driver.Finished());
}

TEST_F(StandardDialogsTest, ResetAsksFirstAndConfirms) {
  // a and b are the values expected under the keys "A" and "B" afterwards; both start each round
  // at 1.
  struct Case {
    const char* name;
    const char* key;
    bool yes;
    std::uint32_t a;
    std::uint32_t b;
  };
  const Case cases[] = {
      {"No changes nothing", "", false, 1, 1},
      {"Yes with a key forgets that one", "A", true, 0, 1},
      {"Yes without a key forgets all", "", true, 0, 0},
      {"Yes with a null key forgets all", nullptr, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again in every round, because the round before may have forgotten one or both.
    m_config.SetDontShow("A", 1);
    m_config.SetDontShow("B", 1);
    ShownDialogs shown;
    DialogDriver driver;
    // The question offers no box of its own, so the user cannot hide the very question that brings
    // hidden messages back.
    driver.WaitForModal(DialogOf(kQuestion)).Do([](DriverWindow& w) {
      EXPECT_EQ(w.Text(2010), Text(Corvella_LoadString(9014)));
      EXPECT_FALSE(w.Visible(2014));
    });
    // A Yes brings up a second dialog that also needs an answer. After a No none follows, and a
    // driver waiting for one would not finish.
    if (c.yes) {
      driver.Click(IDOK)
          .WaitForModal(DialogOf(kMessage))
          .Do([](DriverWindow& w) { EXPECT_EQ(w.Text(2002), "The settings for the hidden messages have been restored."); })
          .Click(IDOK);
    } else {
      driver.Click(IDCANCEL);
    }
    Corvella_ResetDontShowOption(nullptr, &m_config, c.key);
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(shown.Templates().size(), c.yes ? 2u : 1u) << "a No shows no confirmation";
    EXPECT_EQ(m_config.GetDontShow("A"), c.a);
    EXPECT_EQ(m_config.GetDontShow("B"), c.b);
  }
  ShownDialogs shown;
  // Null settings return without a dialog, so this call needs no driver.
  Corvella_ResetDontShowOption(nullptr, nullptr, "");
  EXPECT_TRUE(shown.Templates().empty()) << "without settings there is nothing to ask";
}

TEST_F(StandardDialogsTest, TheStartingFocusIsTheDefaultButtonOrTheEntryField) {
  struct Case {
    const char* name;
    int templateId;
    std::function<void()> show;
    int focused;
  };
  // focused is the control that must hold the focus when the dialog opens: the first button, 216,
  // for the options and the entry field, 2055, for the text.
  const Case cases[] = {
      {"message", kMessage, [&] { Corvella_MessageDlg(nullptr, "Hello", &m_config, "F", 0); }, IDOK},
      {"question", kQuestion, [&] { Corvella_QuestionDlg(nullptr, "Go?", 1, &m_config, "F", 0); }, IDOK},
      {"options", kOptions, [] { Corvella_OptionsDlg(nullptr, "Which?", 1, "", "", "", 1); }, 216},
      {"error", kError, [] { Corvella_ErrorDlg(nullptr, "Broken", 7); }, IDOK},
      {"text entry", kGetText, [] { Corvella_GetTextDlg(nullptr, "Name:", "x", 0); }, 2055},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogDriver driver;
    // Escape leaves the box unticked, so the message and the question can share the key "F"
    // without the first suppressing the second.
    driver.WaitForModal(DialogOf(c.templateId))
        .Do([&](DriverWindow& w) {
          // Checked first, because a missing focus and a missing control could both be null and
          // then compare equal.
          ASSERT_NE(w.Window()->focusWidget(), nullptr);
          EXPECT_EQ(w.Window()->focusWidget(), w.Control(c.focused));
        })
        .Key(Qt::Key_Escape)
        .WaitForClose();
    c.show();
    EXPECT_TRUE(driver.Finished());
  }
}

// Space is a common habit to confirm a box: it must press the default button, never tick the
// "do not show again" box.
TEST_F(StandardDialogsTest, SpaceOnAFreshMessageOrQuestionConfirmsItAndStoresNothing) {
  DialogDriver message;
  // Space goes to the control that has the focus. On the box it would tick it and leave the dialog
  // open, so the wait for the close would not be met.
  message.WaitForModal(DialogOf(kMessage)).Key(Qt::Key_Space).WaitForClose();
  Corvella_MessageDlg(nullptr, "Hello", &m_config, "Space", 0);
  EXPECT_TRUE(message.Finished());
  EXPECT_EQ(m_config.GetDontShow("Space"), 0u);

  DialogDriver question;
  question.WaitForModal(DialogOf(kQuestion)).Key(Qt::Key_Space).WaitForClose();
  // The assumed answer is 0, so the 1 shows that Space pressed Yes and the question was not
  // skipped.
  EXPECT_EQ(Corvella_QuestionDlg(nullptr, "Go?", 0, &m_config, "Space", 0), 1);
  EXPECT_TRUE(question.Finished());
  EXPECT_EQ(m_config.GetDontShow("Space"), 0u);

  DialogDriver again;
  // Uses the key of the first message again. Had Space stored a tick under it, the message would
  // be skipped and this driver left unfinished.
  again.WaitForModal(DialogOf(kMessage)).Click(IDOK).WaitForClose();
  Corvella_MessageDlg(nullptr, "Hello", &m_config, "Space", 0);
  EXPECT_TRUE(again.Finished()) << "the message still shows";
}

/*
 * Opens the plain and the skinned About box and operates them as a user would, then checks texts,
 * visible buttons, focus and the ways to close. The boxes are modal, so each test first queues its
 * steps in a DialogDriver and then makes the call that blocks; the steps run while the box is
 * open, and Finished() confirms afterwards that they all ran. Some tests pass the texts directly,
 * others name a product and compare the box with what ComposeAbout and the product table give.
 */
#include "corvella/AboutBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "AboutText.h"
#include "CButtonEx.h"
#include "DialogChecks.h"
#include "corvella/CUIContext.h"
#include "corvella/ProductInfo.h"
#include "corvella/Resources.h"
#include "corvella/SystemInfo.h"
#include "corvella/Web.h"
#include "framework/WinDefs.h"
#include "support/CStrText.h"
#include "support/DialogDriver.h"
#include "support/ModalCloser.h"
#include "support/ScopedEnvironment.h"
#include "support/StandInProgram.h"
#include "support/TestEnvironment.h"

namespace {

// Template numbers, with which DialogOf picks the dialog a driver step waits for.
constexpr int kAbout = 2006;
constexpr int kAboutEx = 2027;
constexpr int kDiagnosticsDialog = 2000;
// Controls of the plain box and of the skinned one.
constexpr int kText = 2032;
// Visible only when the context brings an icon.
constexpr int kIcon = 2033;
constexpr int kWeb = 2009;
constexpr int kDiagnostics = 2054;
// From here on the numbers belong to the skinned box; IDOK is the same in both.
constexpr int kHeading = 2059;
constexpr int kBody = 2060;
constexpr int kExDiagnostics = 2061;
constexpr int kExWeb = 2062;

// Keys of the product table. Case matters: "bsu6" is an unknown product.
const char* const kProducts[] = {"TEST", "BSU6", "COFR6", "KKP6", "DCK2", "PAL", "PALSERVER",
                                 "TRE6", "NIC5", "NIC6", "DGD",  "CAMV5", "TSW"};

// A button of the About box of a product: the plain box of one, the skinned box of the suite.
struct BoxButton {
  const char* product;
  // The box in which the button sits; the driver waits for it before clicking.
  int templateId;
  int button;
};

// The blank after "owners." belongs to the text, since the comparisons are exact. The plain box
// puts an empty line between the two sentences, the skinned one a single line break.
constexpr char kRights[] =
    "Copyright © 1996-2003 Corvella. All rights reserved.\n\nAll registered trademarks are the property of their "
    "owners. ";

}  // namespace

TEST(AboutBoxTest, PlainBoxShowsTheWebButtonOnlyWithACaptionAndDiagnosticsOnlyWhenAsked) {
  struct Case {
    const char* webCaption;
    int showDiagnostics;
    bool web;
    bool diagnostics;
  };
  // A null caption and an empty one both hide the web button, even though an address is passed in
  // each case.
  const Case cases[] = {
      {"www.corvella.example", 1, true, true},
      {"", 1, false, true},
      {nullptr, 1, false, true},
      {"www.corvella.example", 0, true, false},
      {"", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.webCaption != nullptr ? c.webCaption : "(null)") + " " +
                 std::to_string(c.showDiagnostics));
    DialogDriver driver;
    driver.WaitForModal(DialogOf(kAbout))
        .Do([&](DriverWindow& w) {
          EXPECT_EQ(w.Text(kText), "Some product\n\nVersion 1");
          EXPECT_EQ(w.Text(IDOK), "&OK");
          EXPECT_EQ(w.Visible(kWeb), c.web);
          // Compared only when the button shows, because one of the hidden cases has a null
          // caption, which cannot be compared with a string.
          if (c.web) {
            EXPECT_EQ(w.Text(kWeb), c.webCaption);
          }
          EXPECT_EQ(w.Visible(kDiagnostics), c.diagnostics);
          // Checked in every case: the button keeps its text even while hidden.
          EXPECT_EQ(w.Text(kDiagnostics), "&Diagnostics");
          EXPECT_FALSE(w.Visible(kIcon)) << "no icon in the context";
          EXPECT_EQ(QApplication::focusWidget(), w.Control(IDOK)) << "the focus starts on OK";
        })
        .Click(IDOK)
        .WaitForClose();
    // Returns only once the box has closed, so the steps above may refer to c and other locals.
    Corvella_AboutDlg(nullptr, "Some product\n\nVersion 1", "http://x", c.webCaption, c.showDiagnostics);
    EXPECT_TRUE(driver.Finished());
  }
}

TEST(AboutBoxTest, SkinnedBoxShowsTheWebButtonOnlyWithACaptionAndItsButtonsOnTheSkin) {
  for (const char* caption : {"www.corvella.example", ""}) {
    SCOPED_TRACE(caption);
    DialogDriver driver;
    driver.WaitForModal(DialogOf(kAboutEx))
        .Do([&](DriverWindow& w) {
          QWidget* window = w.Window();
          // The ratios are percentages: at 125 the 420 x 280 skin becomes 525 x 350.
          const int ratioX = GetDialogPixelRatioX(window);
          const int ratioY = GetDialogPixelRatioY(window);
          EXPECT_EQ(window->size(), QSize(420 * ratioX / 100, 280 * ratioY / 100)) << "the skin's size";
          EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
          EXPECT_EQ(w.Text(kHeading), "Heading\nVersion 6.0");
          EXPECT_EQ(w.Text(kBody), "Body");
          EXPECT_EQ(w.Visible(kExWeb), *caption != '\0');
          EXPECT_TRUE(w.Visible(kExDiagnostics));
          EXPECT_EQ(w.Text(kExDiagnostics), "&Diagnostics");
          EXPECT_EQ(w.Text(IDOK), "&OK");
          // Multiplies before dividing and drops the fraction, so 17 at 125 percent gives 21.
          // Another order of the integer operations could give a different size.
          EXPECT_EQ(w.Control(kHeading)->font().pixelSize(), 17 * ratioY / 100);
          EXPECT_EQ(w.Control(kBody)->font().pixelSize(), 10 * ratioY / 100);
          for (int id : {IDOK, kExDiagnostics, kExWeb}) {
            auto* button = qobject_cast<CButtonEx*>(w.Control(id));
            // Stops this step at a missing or differently typed button, before the pointer is used
            // below.
            ASSERT_NE(button, nullptr) << id;
            EXPECT_EQ(button->GetDrawStyle(), 3) << id;
            EXPECT_EQ(button->font().pixelSize(), 11 * ratioY / 100) << id;
            // Only the web button is underlined, like a link.
            EXPECT_EQ(button->font().underline(), id == kExWeb) << id;
          }
          EXPECT_EQ(QApplication::focusWidget(), w.Control(IDOK)) << "the focus starts on OK";
        })
        .Key(Qt::Key_Return)
        .WaitForClose();
    Corvella_AboutExDlg(nullptr, "Heading\nVersion 6.0", "Body", "http://x", caption);
    EXPECT_TRUE(driver.Finished());
  }
}

TEST(AboutBoxTest, CaptionNamesTheContextsTitleOrTheMaker) {
  // One icon serves every case and both boxes, so it is destroyed only after the last box has
  // closed.
  HICON icon = Corvella_LoadIcon(128);
  struct Case {
    const char* title;
    const char* plainCaption;
    const char* skinnedTitle;
  };
  // An empty title falls back to "Corvella". The plain box puts "About " in front, the skinned box
  // uses the bare title. The percent sign and the ampersand must come through unchanged, neither
  // taken as a format nor as a shortcut mark.
  const Case cases[] = {
      {"Coffer", "About Coffer", "Coffer"},
      {"", "About Corvella", "Corvella"},
      {"50% & more", "About 50% & more", "50% & more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    CUIContext context;
    context.m_strCaption = c.title;
    context.m_hIcon = icon;
    DialogDriver driver;
    driver.WaitForModal(DialogOf(kAbout, c.plainCaption))
        .Do([](DriverWindow& w) { EXPECT_TRUE(w.Visible(kIcon)); })
        .Key(Qt::Key_Escape)
        .WaitForClose();
    Corvella_AboutDlg(&context, "Text", "", "", 0);
    EXPECT_TRUE(driver.Finished());

    // A second driver for the second box, queued only after the first box has closed.
    DialogDriver skinned;
    skinned.WaitForModal(DialogOf(kAboutEx, c.skinnedTitle)).Key(Qt::Key_Escape).WaitForClose();
    Corvella_AboutExDlg(&context, "Heading", "Body", "", "");
    EXPECT_TRUE(skinned.Finished());
  }
  Corvella_DestroyIcon(icon);
}

TEST(AboutBoxTest, EscapeEnterAndSpaceOnOkCloseBothBoxes) {
  // Each entry adds one closing step to the driver it is given. No entry moves the focus first, so
  // Space reaches OK only because the focus starts there.
  const std::vector<std::pair<const char*, std::function<void(DialogDriver&)>>> endings = {
      {"Escape", [](DialogDriver& d) { d.Key(Qt::Key_Escape); }},
      {"Enter", [](DialogDriver& d) { d.Key(Qt::Key_Return); }},
      {"Space on OK", [](DialogDriver& d) { d.Key(Qt::Key_Space); }},
      {"close box", CloseBox},
  };
  for (const auto& [name, end] : endings) {
    for (int templateId : {kAbout, kAboutEx}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(templateId));
      DialogDriver driver;
      driver.WaitForModal(DialogOf(templateId));
      // Goes between the wait for the box and the wait for its closing, since the driver takes its
      // steps in the order they were queued.
      end(driver);
      driver.WaitForClose();
      // Both calls show the web and Diagnostics buttons too, so Enter and Space have other buttons
      // they could wrongly press.
      if (templateId == kAbout)
        Corvella_AboutDlg(nullptr, "Text", "http://x", "www.corvella.example", 1);
      else
        Corvella_AboutExDlg(nullptr, "Heading", "Body", "http://x", "www.corvella.example");
      EXPECT_TRUE(driver.Finished());
    }
  }
}

TEST(AboutBoxTest, SkinnedBoxMovesByItsBandOnly) {
  // Declared outside the steps, which fill them while the box is open; they are compared after it
  // has closed.
  QPoint start;
  QPoint afterBand;
  QPoint afterBody;
  DialogDriver driver;
  driver.WaitForModal(DialogOf(kAboutEx))
      .Do([&](DriverWindow& w) { start = w.Window()->pos(); })
      .Drag(QPoint(60, 20), QPoint(110, 50))
      .Do([&](DriverWindow& w) { afterBand = w.Window()->pos(); })
      .Drag(QPoint(60, 150), QPoint(110, 190))
      .Do([&](DriverWindow& w) { afterBody = w.Window()->pos(); })
      .Key(Qt::Key_Escape)
      .WaitForClose();
  Corvella_AboutExDlg(nullptr, "Heading", "Body", "", "");
  EXPECT_TRUE(driver.Finished());
  // From (60, 20) to (110, 50) is a move of (50, 30), which the window must follow exactly.
  EXPECT_EQ(afterBand - start, QPoint(50, 30)) << "the band drags the window";
  // The second drag covers (50, 40) starting at height 150, below the band; had the body reacted,
  // the two positions would differ.
  EXPECT_EQ(afterBody, afterBand) << "the body does not";
}

TEST(AboutBoxTest, ComposesEachProductsTextsFromTheTables) {
  // Expected result of ComposeAbout. A plain product leaves heading and body empty, a skinned one
  // leaves text empty.
  struct Case {
    const char* product;
    bool skinned;
    const char* text;     // plain box
    const char* heading;  // skinned box
    const char* body;
    const char* webCaption;
    int diagnostics;
  };
  const std::string bsu6Body =
      "Copyright © 1996-2003 Corvella. All rights reserved.\nAll registered trademarks are the property of their "
      "owners. ";
  // The cases keep only c_str() pointers, so these strings are named locals that live as long as
  // the table.
  const std::string coffer = std::string("Corvella Coffer\n\nVersion 6.0\n\n") + kRights;
  const std::string sweeper = std::string("TrailSweeper\n\nVersion 6.1\n\n") + kRights;
  // Written out in full because its years end in 2002, so kRights does not fit.
  const std::string packAndLock =
      "Corvella Pack & Lock\n\nVersion 2.01\n\nCopyright © 1996-2002 Corvella. All rights reserved.\n\nAll "
      "registered trademarks are the property of their owners. ";
  // No version and no years: neither a bare "Version" nor a double blank where the years were.
  const std::string dialGuard =
      "Corvella DialGuard\n\nCopyright © Corvella. All rights reserved.\n\nAll registered trademarks are the "
      "property of their owners. ";
  // TSW is the product with neither a web caption nor Diagnostics; BSU6 is the one with the
  // skinned box.
  const Case cases[] = {
      {"COFR6", false, coffer.c_str(), "", "", "www.corvella.example", 1},
      {"TSW", false, sweeper.c_str(), "", "", "", 0},
      {"PAL", false, packAndLock.c_str(), "", "", "www.corvella.example", 1},
      {"DGD", false, dialGuard.c_str(), "", "", "www.corvella.example", 1},
      {"BSU6", true, "", "Corvella Bastion Suite\nVersion 6.0", bsu6Body.c_str(), "www.corvella.example", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    const std::optional<AboutContent> content = ComposeAbout(c.product);
    // Ends the test here when there is no content, since the checks below read through the
    // optional.
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(content->skinned, c.skinned);
    EXPECT_EQ(Text(content->text), c.text);
    EXPECT_EQ(Text(content->heading), c.heading);
    EXPECT_EQ(Text(content->body), c.body);
    EXPECT_EQ(Text(content->webCaption), c.webCaption);
    // Holds for TSW as well: an address is composed even where no caption exists and the button
    // stays hidden.
    EXPECT_EQ(Text(content->webAddress), Text(Corvella_GetURL(c.product, "", "")));
    EXPECT_NE(Text(content->webAddress).find(std::string("product=") + c.product), std::string::npos);
    EXPECT_EQ(content->showDiagnostics, c.diagnostics);
  }
  // The German suite: its own title and notice, still with single line breaks.
  ScopedLanguage german(1);
  // The same key gave English texts in the loop above, so the language is looked up at each call
  // and not kept from the first.
  const std::optional<AboutContent> suite = ComposeAbout("BSU6");
  ASSERT_TRUE(suite.has_value());
  EXPECT_EQ(Text(suite->heading), "Corvella Bastion Sicherheits-Suite\nVersion 6.0");
  EXPECT_EQ(Text(suite->body),
            "Copyright © 1996-2003 Corvella. Alle Rechte vorbehalten.\nAlle eingetragenen Marken sind Eigentum ihrer "
            "jeweiligen Inhaber. ");
}

TEST(AboutBoxTest, EveryProductOfTheTableShowsItsBox) {
  for (const char* product : kProducts) {
    SCOPED_TRACE(product);
    const std::optional<AboutContent> content = ComposeAbout(product);
    ASSERT_TRUE(content.has_value());
    _PRODUCTINFO info;
    ASSERT_EQ(Corvella_GetProductInfo(product, &info), 0u);
    // The expected visibility is taken from the product table, so a product that gains or loses
    // its web site needs no change here.
    const bool web = !info.strWebSite.IsEmpty();
    CUIContext context;
    // The window title comes from the context, not from the product key, so the product's title is
    // put there first.
    context.m_strCaption = info.strTitle;
    DialogDriver driver;
    // The two kinds of box differ in template, title and controls, so each gets its own checks;
    // the closing steps after the branch are shared.
    if (content->skinned) {
      driver.WaitForModal(DialogOf(kAboutEx, Text(info.strTitle))).Do([&](DriverWindow& w) {
        EXPECT_EQ(w.Text(kHeading), Text(content->heading));
        EXPECT_EQ(w.Text(kBody), Text(content->body));
        EXPECT_EQ(w.Visible(kExWeb), web);
      });
    } else {
      driver.WaitForModal(DialogOf(kAbout, "About " + Text(info.strTitle))).Do([&](DriverWindow& w) {
        EXPECT_EQ(w.Text(kText), Text(content->text));
        // rfind with start 0 can match only at the very beginning, so a result of 0 means the text
        // starts with the title.
        EXPECT_EQ(w.Text(kText).rfind(Text(info.strTitle) + "\n\n", 0), 0u) << "the title comes first";
        EXPECT_EQ(w.Visible(kWeb), web);
        if (web) {
          EXPECT_EQ(w.Text(kWeb), Text(info.strWebSite));
        }
        EXPECT_EQ(w.Visible(kDiagnostics), info.dwDiagnostics != 0);
      });
    }
    // Still only queued: nothing runs until Corvella_About opens the box below.
    driver.Key(Qt::Key_Escape).WaitForClose();
    Corvella_About(&context, product);
    EXPECT_TRUE(driver.Finished());
  }
}

TEST(AboutBoxTest, AnAmpersandInTheTitleShowsItself) {
  DialogDriver driver;
  driver.WaitForModal(DialogOf(kAbout))
      .Do([](DriverWindow& w) {
        auto* text = qobject_cast<QLabel*>(w.Control(kText));
        ASSERT_NE(text, nullptr);
        // The label holds a single "&", not a doubled one.
        EXPECT_EQ(text->text().toStdString().rfind("Corvella Pack & Lock\n\n", 0), 0u);
        // Plain text without a buddy: Qt draws the "&" as it is, no letter underlined.
        EXPECT_EQ(text->textFormat(), Qt::PlainText);
        EXPECT_EQ(text->buddy(), nullptr);
      })
      .Key(Qt::Key_Escape)
      .WaitForClose();
  // This product is chosen because its title contains an ampersand.
  Corvella_About(nullptr, "PAL");
  EXPECT_TRUE(driver.Finished());
}

TEST(AboutBoxTest, AnUnknownProductShowsTheInternalErrorAndNoAboutBox) {
  struct Case {
    const char* product;
    const char* message;
  };
  // The key is matched exactly, so lower case is unknown too. Null and empty give the same
  // message, with nothing between "product " and the full stop.
  const Case cases[] = {
      {"XYZ", "About screen required for unknown product XYZ."},
      {"bsu6", "About screen required for unknown product bsu6."},
      {"", "About screen required for unknown product ."},
      {nullptr, "About screen required for unknown product ."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ShownDialogs shown;
    // Must exist before the call: the error box is modal, and without something to close it the
    // call would not return.
    ModalCloser closer;
    Corvella_About(nullptr, c.product);
    EXPECT_TRUE(shown.Templates().empty()) << "no About box";
    // Exactly one window may appear; the assertion also guards the access to the first entry
    // below.
    ASSERT_EQ(closer.SeenWindows().size(), 1u);
    const ModalCloser::Seen& box = closer.SeenWindows()[0];
    EXPECT_EQ(box.title, "INTERNAL ERROR");
    EXPECT_EQ(box.text, c.message);
    EXPECT_TRUE(box.applicationModal);
    // The call passes no context, and the error box has no owner but still blocks the whole
    // application.
    EXPECT_FALSE(box.hasOwner);
  }
}

TEST(AboutBoxTest, WebButtonHandsTheProductsAddressToTheBrowser) {
  const BoxButton cases[] = {{"COFR6", kAbout, kWeb}, {"BSU6", kAboutEx, kExWeb}};
  for (const BoxButton& c : cases) {
    SCOPED_TRACE(c.product);
    StandInProgram browser(TestHome(), std::string("browser-") + c.product);
    ScopedEnvironment opener("CORVELLA_URL_OPENER", browser.Path());
    DialogDriver driver;
    // The box stays open after the click, so Escape is still needed. It is sent only once the
    // browser has started, which keeps the box from closing before the click has had its effect.
    driver.WaitForModal(DialogOf(c.templateId))
        .Click(c.button)
        .WaitUntil([&](DriverWindow&) { return browser.Started(); }, "the browser started")
        .Key(Qt::Key_Escape)
        .WaitForClose();
    Corvella_About(nullptr, c.product);
    EXPECT_TRUE(driver.Finished());
    const auto arguments = browser.WaitForArguments();
    ASSERT_TRUE(arguments.has_value());
    // Exactly one argument is expected: the whole address, neither split nor accompanied by
    // options.
    EXPECT_EQ(*arguments, std::vector<std::string>{Text(Corvella_GetURL(c.product, "", ""))});
  }
}

TEST(AboutBoxTest, DiagnosticsButtonOpensTheDiagnosticsDialogOverTheBox) {
  const BoxButton cases[] = {{"COFR6", kAbout, kDiagnostics}, {"BSU6", kAboutEx, kExDiagnostics}};
  for (const BoxButton& c : cases) {
    SCOPED_TRACE(c.product);
    DialogDriver driver;
    // The first Escape closes only the diagnostics dialog. With isNew set to false the driver then
    // waits for the About box that was already open, not for a new one, and the second Escape
    // closes that.
    driver.WaitForModal(DialogOf(c.templateId))
        .Click(c.button)
        .WaitForModal(DialogOf(kDiagnosticsDialog))
        .Key(Qt::Key_Escape)
        .WaitForModal({.templateId = c.templateId, .isNew = false})
        .Key(Qt::Key_Escape)
        .WaitForClose();
    Corvella_About(nullptr, c.product);
    EXPECT_TRUE(driver.Finished());
  }
}

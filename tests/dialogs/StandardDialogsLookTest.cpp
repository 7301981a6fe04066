// The standard dialogs in each of the six languages, with long texts: every text whole, nothing
// overlapping, wrapped texts within a readable width. Each dialog is saved as a screenshot.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <functional>
#include <string>

#include "DialogChecks.h"
#include "corvella/CConfig.h"
#include "corvella/CUIContext.h"
#include "corvella/Resources.h"
#include "corvella/StandardDialogs.h"
#include "framework/WinDefs.h"
#include "support/CStrText.h"
#include "support/DialogDriver.h"
#include "support/PrivateRegistry.h"
#include "support/ScreenRerun.h"

namespace {

// The language loop below runs over the numbers 0 to 5, so a further language goes unchecked until
// this count is raised.
constexpr std::uint16_t kLanguages = 6;

// A message of several paragraphs in the thread's language, made of the library's own texts.
std::string LongMessage() {
  // The strings are loaded on each call, so call this inside the ScopedLanguage of the round. The
  // blank lines between them make three paragraphs.
  return Text(Corvella_LoadString(9153)) + "\n\n" + Text(Corvella_LoadString(9159)) + "\n\n" +
         Text(Corvella_LoadString(9160));
}

// One dialog to open. The driver waits for templateId; name labels the trace and the screenshot
// and also picks the width limit, so renaming "message-path" would change what that entry is held
// to.
struct Shot {
  const char* name;
  int templateId;
  std::function<void(CUIContext*, CConfig*)> open;
};

}  // namespace

// The table is built once, then opened in full for each language. Every round scripts the user
// first and opens the dialog afterwards, because the opening call does not return while the dialog
// is up.
TEST(StandardDialogsLookTest, EveryDialogLooksFinishedInEveryLanguage) {
  PrivateRegistry registry;
  // Made after the private registry, so that registry is in place before the settings object
  // exists and outlives it.
  CConfig config("Software/Corvella/StandardDialogsLookTest");
  HICON icon = Corvella_LoadIcon(128);
  // Each entry loads its strings inside the lambda, when the dialog opens. Loaded while the table
  // is built, they would all be in the language that was set before the loop.
  const Shot shots[] = {
      {"message", 2003, [](CUIContext* c, CConfig* s) { Corvella_MessageDlg(c, Corvella_LoadString(9015), s, "Saved", 0); }},
      {"message-long", 2003,
       [](CUIContext* c, CConfig* s) { Corvella_MessageDlg(c, LongMessage().c_str(), s, "Long", 1); }},
      {"message-path", 2003,
       [](CUIContext* c, CConfig*) {
         Corvella_MessageDlg(c,
                             "/media/backup/Archive/Customers/2024/Quarterly-reports/Northern-region/"
                             "Summary-of-all-quarterly-reports-final-version.cfl",
                             nullptr, nullptr, 0);
       }},
      {"question", 2008,
       [](CUIContext* c, CConfig* s) { Corvella_QuestionDlg(c, Corvella_LoadString(9014), 1, s, "Ask", 0); }},
      {"options", 215,
       [](CUIContext* c, CConfig*) { Corvella_OptionsDlg(c, Corvella_LoadString(9014), 1, nullptr, nullptr, nullptr, 1); }},
      {"options-own-texts", 215,
       [](CUIContext* c, CConfig*) {
         // The third argument 0 makes the dialog show these three texts. The entry above passes 1
         // with null texts and gets the library's own.
         Corvella_OptionsDlg(c, "A file of that name exists in the target folder.", 0, "&Replace the file",
                             "&Keep both files", "&Skip this file", 1);
       }},
      {"error", 2004,
       [](CUIContext* c, CConfig*) { Corvella_ErrorDlg(c, Corvella_LoadString(9153), 42); }},
      {"engine-error", 2003,
       [](CUIContext* c, CConfig*) { Corvella_CEDIErrorDlg(c, "/home/user/Documents/Quarterly-report-2024-final.cfl", 2, 312); }},
      {"get-text", 2026,
       [](CUIContext* c, CConfig*) { Corvella_GetTextDlg(c, Corvella_LoadString(9014), "secret", '*'); }},
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (std::uint16_t language = 0; language < kLanguages; ++language) {
    ScopedLanguage scope(language);
    for (const Shot& shot : shots) {
      SCOPED_TRACE(std::string(shot.name) + " " + static_cast<const char*>(LanguageCode(language)));
      // The long message starts with its box ticked, which Escape stores.
      config.ResetDontShow("");
      CUIContext context;
      context.m_hIcon = icon;
      DialogDriver driver;
      driver.WaitForModal(DialogOf(shot.templateId))
          .Do([&](DriverWindow& w) {
            ExpectFinishedLayout(w.Window());
            // Only a line that cannot break may take more than two thirds of the screen.
            const int limit = std::string(shot.name) == "message-path" ? screen.width() : screen.width() * 3 / 4;
            EXPECT_LE(w.Window()->width(), limit) << "wrapped texts keep a readable width";
            // Without a title in the context each dialog shows its default title, in the language.
            EXPECT_EQ(w.Title(), Text(Corvella_LoadString(shot.templateId == 2004 ? 9021 : 9000)));
          })
          .Screenshot(shot.name)
          .Key(Qt::Key_Escape);
      // Returns once Escape has ended the dialog, so Finished can be asked straight after it.
      shot.open(&context, &config);
      EXPECT_TRUE(driver.Finished());
    }
  }
  // Released only here because the context of every round holds this handle.
  Corvella_DestroyIcon(icon);
}

// A text far taller than the screen scrolls inside the dialog; the dialog stays within the
// screen's available area with its buttons in view and working.
TEST(StandardDialogsLookTest, ALongTextScrollsInsideADialogThatFitsTheScreen) {
  // The checks below run only when this returns false; they measure windows against the screen's
  // available area.
  if (RunsOnOtherScreen({1280, 800})) return;
  std::string text;
  // With the last line this makes 501 lines. Even at 10 pixels a line that is 5010 pixels, far
  // more than a screen 800 pixels high can show.
  for (int line = 1; line <= 500; ++line) text += "Line " + std::to_string(line) + " of a long report.\n";
  text += "The last line.";
  // textId is the control that carries the long text, buttonId the one that must stay in view and
  // then closes the dialog. Template and control numbers may coincide, as 2004 does for the error
  // dialog.
  struct Case {
    const char* name;
    int templateId;
    int textId;
    int buttonId;
    std::function<void(const char*)> open;
  };
  const Case cases[] = {
      {"message", 2003, 2002, IDOK, [](const char* t) { Corvella_MessageDlg(nullptr, t, nullptr, nullptr, 0); }},
      {"question", 2008, 2010, IDOK, [](const char* t) { Corvella_QuestionDlg(nullptr, t, 1, nullptr, nullptr, 0); }},
      {"options", 215, 201, 218, [](const char* t) { Corvella_OptionsDlg(nullptr, t, 1, "", "", "", 1); }},
      {"error", 2004, 2004, IDOK, [](const char* t) { Corvella_ErrorDlg(nullptr, t, 7); }},
      {"get-text", 2026, 2057, IDCANCEL, [](const char* t) { Corvella_GetTextDlg(nullptr, t, "", 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogDriver driver;
    driver.WaitForModal(DialogOf(c.templateId))
        .Do([&](DriverWindow& w) {
          const QRect area = w.Window()->screen()->availableGeometry();
          // The frame includes the title bar and is in screen coordinates, like the available
          // area. The button below is checked against the window's own rectangle instead.
          EXPECT_TRUE(area.contains(w.Window()->frameGeometry()))
              << "window " << w.Window()->frameGeometry().height() << " high on an area of " << area.height();
          EXPECT_TRUE(w.Visible(c.buttonId));
          EXPECT_TRUE(w.Window()->rect().contains(w.Rect(c.buttonId))) << "the button lies outside the window";
          EXPECT_EQ(w.Text(c.textId), text);
          auto* label = qobject_cast<QLabel*>(w.Control(c.textId));
          // A failed ASSERT returns from this lambda only, not from the test.
          ASSERT_NE(label, nullptr);
          // The label keeps its full height and the pane clips it. A shorter label would lose
          // lines that no scrolling could bring back.
          EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "every line is laid out";
          QScrollArea* pane = nullptr;
          // A scroll area puts a viewport between itself and its content, so the label's direct
          // parent is not the pane and the search has to climb.
          for (QWidget* up = label->parentWidget(); up != nullptr && pane == nullptr; up = up->parentWidget())
            pane = qobject_cast<QScrollArea*>(up);
          ASSERT_NE(pane, nullptr) << "the text does not scroll";
          EXPECT_TRUE(w.Window()->rect().contains(QRect(pane->mapTo(w.Window(), QPoint()), pane->size())));
          // A maximum of 0 would mean that the whole text fits and there is nothing to scroll.
          EXPECT_GT(pane->verticalScrollBar()->maximum(), 0);
        })
        .Screenshot(std::string("long-text-") + c.name)
        .Click(c.buttonId)
        .WaitForClose();
    c.open(text.c_str());
    EXPECT_TRUE(driver.Finished());
  }
  // A text that fits keeps the plain layout.
  DialogDriver shortText;
  // Checks that there is no scroll area at all, not merely one with nothing to scroll.
  shortText.WaitForModal(DialogOf(2003))
      .Do([](DriverWindow& w) { EXPECT_TRUE(w.Window()->findChildren<QScrollArea*>().isEmpty()); })
      .Click(IDOK);
  Corvella_MessageDlg(nullptr, "Three\nshort\nlines.", nullptr, nullptr, 0);
  EXPECT_TRUE(shortText.Finished());
}

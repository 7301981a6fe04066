/*
 * Opens the skinned sample dialog and checks its texts, its size and its reactions to mouse, time
 * and keys. The steps are queued on a DialogDriver before DoModal blocks. The first test repeats
 * this for three languages and measures whether the texts fit; the second follows one dialog
 * through a move, a help error and the running clock.
 */
#include "CSkinSampleDialog.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <string>

#include "WindowUtils.h"
#include "corvella/CProductContext.h"
#include "corvella/Language.h"
#include "corvella/SystemInfo.h"
#include "support/DialogDriver.h"
#include "support/ScopedLanguage.h"

TEST(CSkinSampleDialogTest, ShowsItsTextsInTheThreadsLanguageOnTheSkin) {
  struct Case {
    std::uint16_t language;
    const char* heading;
    const char* ok;
  };
  const Case cases[] = {
      {0, "Window framework sample", "&OK"},
      {1, "Beispiel des Fenster-Frameworks", "&OK"},
      {3, "Ejemplo del marco de ventanas", "&Aceptar"},
  };
  for (const Case& c : cases) {
    ScopedLanguage language(c.language);
    SCOPED_TRACE(static_cast<const char*>(LanguageCode(c.language)));
    CUIContext context;
    context.m_strCaption = "Corvella";
    CSkinSampleDialog dialog(&context);
    DialogDriver driver;
    driver.WaitForModal({.templateId = CSkinSampleDialog::kTemplate, .title = "Corvella"})
        .Do([&](DriverWindow& w) {
          EXPECT_EQ(w.Text(30001), c.heading);
          EXPECT_EQ(w.Text(1), c.ok);
          // The client area follows the bitmap's 420 by 280 pixels, scaled by the font's ratio in
          // percent. A ratio of 125 in both directions would give 525 by 350.
          EXPECT_EQ(w.Window()->size(), QSize(420 * GetDialogPixelRatioX(w.Window()) / 100,
                                              280 * GetDialogPixelRatioY(w.Window()) / 100));
          // Every text fits: a wrapped label gets the height its lines need.
          for (int id : {30001, 30002, 30004, 30005, 1}) {
            QWidget* control = w.Control(id);
            // A wrapping label has no single needed height: it depends on the width the label was
            // given. Other controls are measured by their size hint.
            const int needed = control->hasHeightForWidth() ? control->heightForWidth(control->width())
                                                            : control->sizeHint().height();
            EXPECT_GE(control->height(), needed) << id;
            EXPECT_GE(control->width(), control->minimumSizeHint().width()) << id;
          }
        })
        .Screenshot("skin-sample")
        .Key(Qt::Key_Return);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(driver.Finished());
  }
}

// F1 asks the product's help for its index; a product without help files beside the library
// (none lie beside this test program) gets the help error, owned by the sample.
TEST(CSkinSampleDialogTest, MovesByItsBandCountsSecondsAndAnswersF1) {
  CProductContext product;
  product.m_strProductID = "COFR6";
  CSkinSampleDialog dialog(nullptr, &product);
  // The first drag runs from 40, 20 to 90, 50 and so moves the window by 50, 30, from 100, 60 to
  // 150, 90. If the second drag moved it too, it would end at 210, 130.
  POINT position{100, 60};
  std::string clockBefore;
  QWidget* sample = nullptr;
  DialogDriver driver;
  driver.WaitForModal({.templateId = CSkinSampleDialog::kTemplate})
      .Do([&](DriverWindow& w) {
        clockBefore = w.Text(30005);
        // Kept so that the help error can be checked for its owner once it is the window in front.
        sample = w.Window();
      })
      .Drag(QPoint(40, 20), QPoint(90, 50))  // in the band: the window follows
      .Drag(QPoint(200, 150), QPoint(260, 190))  // on the body text: nothing moves
      .Key(Qt::Key_F1)
      .WaitForModal({.templateId = 2004, .title = "Error"})
      .Do([&](DriverWindow& w) {
        EXPECT_EQ(w.Text(2004), "An error occurred while loading the help file.");
        EXPECT_EQ(w.Window()->parentWidget(), sample);
      })
      .Key(Qt::Key_Escape)
      .WaitForModal({.templateId = CSkinSampleDialog::kTemplate, .isNew = false})
      .WaitUntil([](DriverWindow& w) { return w.Text(30005) == "Open for 1 s"; }, "the clock shows a second")
      .Key(Qt::Key_Escape);
  // The point receives the final place when the dialog closes, so the drags are checked only after
  // this call.
  dialog.DoModal(0, &position, nullptr);
  EXPECT_EQ(clockBefore, "Open for 0 s");
  EXPECT_EQ(position.x, 150);
  EXPECT_EQ(position.y, 90);
}

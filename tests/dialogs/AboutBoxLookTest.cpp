// Both About boxes in each of the six languages: every text whole and inside the window,
// nothing overlapping. Each box is saved as a screenshot.
#include <gtest/gtest.h>

#include <QLabel>
#include <string>

#include "DialogChecks.h"
#include "corvella/AboutBox.h"
#include "corvella/CUIContext.h"
#include "corvella/Language.h"
#include "corvella/ProductInfo.h"
#include "corvella/Resources.h"
#include "support/DialogDriver.h"

TEST(AboutBoxLookTest, BothBoxesLookFinishedInEveryLanguage) {
  struct Shot {
    const char* product;
    int templateId;
  };
  // The plain box with both buttons, without any, with the longest title; the skinned box.
  const Shot shots[] = {{"COFR6", 2006}, {"TSW", 2006}, {"TRE6", 2006}, {"BSU6", 2027}};
  HICON icon = Corvella_LoadIcon(128);
  for (std::uint16_t language = 0; language < 6; ++language) {
    ScopedLanguage scope(language);
    for (const Shot& shot : shots) {
      SCOPED_TRACE(std::string(shot.product) + " " + static_cast<const char*>(LanguageCode(language)));
      CUIContext context;
      context.m_hIcon = icon;
      context.m_strCaption = Corvella_GetProductAppTitle(shot.product);
      DialogDriver driver;
      driver.WaitForModal(DialogOf(shot.templateId))
          .Do([](DriverWindow& w) {
            ExpectFinishedLayout(w.Window());
            // Texts centred on the skin must fit its fixed size: a wrapped label gets the
            // height its lines need.
            for (QLabel* label : w.Window()->findChildren<QLabel*>()) {
              if (!label->wordWrap() || !label->isVisible()) continue;
              EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->objectName().toStdString();
            }
          })
          .Screenshot(std::string("about-") + shot.product)
          .Key(Qt::Key_Escape)
          .WaitForClose();
      Corvella_About(&context, shot.product);
      EXPECT_TRUE(driver.Finished());
    }
  }
  Corvella_DestroyIcon(icon);
}

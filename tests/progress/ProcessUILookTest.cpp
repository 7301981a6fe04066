// The progress window in each of the six languages, with a position and a long path, and in
// busy mode: every text whole and translated, nothing overlapping. Each is saved as a
// screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <string>

#include "CGradientProgressCtrl.h"
#include "CProgressDialog.h"
#include "dialogs/DialogChecks.h"
#include "corvella/CCorvella_ProcessUI.h"
#include "corvella/CUIContext.h"
#include "corvella/Resources.h"
#include "corvella/Status.h"
#include "framework/WinDefs.h"
#include "support/CStrText.h"
#include "support/DialogDriver.h"
#include "support/ScopedLanguage.h"

namespace {

constexpr std::uint16_t kLanguages = 6;
constexpr int kApplicationIcon = 128;
constexpr char kLongPath[] =
    "/home/user/Documents/Customers/2024/Quarterly-reports/Northern-region/Summary of all quarterly reports.xlsx";

unsigned int Report(CCorvella_ProcessUI& ui, unsigned long code, unsigned long value = 0) {
  return Corvella_ProcessUI_CBFX(code, value, reinterpret_cast<unsigned long>(&ui), nullptr);
}

// Keeps reporting the same position, as an engine working through a large file, until the
// driver has run its steps.
void Work(CCorvella_ProcessUI& ui, DialogDriver& driver, unsigned long position) {
  while (!driver.Finished() && !driver.TimedOut()) Report(ui, PROGRESS_POS, position);
}

}  // namespace

TEST(ProcessUILook, WindowLooksFinishedInEveryLanguage) {
  HICON icon = Corvella_LoadIcon(kApplicationIcon);
  std::string englishStatus;
  std::string englishCancel;
  for (std::uint16_t language = 0; language < kLanguages; ++language) {
    ScopedLanguage scope(language);
    SCOPED_TRACE(static_cast<const char*>(LanguageCode(language)));
    CUIContext context;
    context.m_strCaption = Corvella_LoadString(4);
    context.m_hIcon = icon;
    CCorvella_ProcessUI ui(&context);

    Report(ui, PROGRESS_BEGIN, 100);
    Report(ui, PROGRESS_TEXT, reinterpret_cast<unsigned long>(kLongPath));
    DialogDriver normal;
    normal.WaitForWindow({.templateId = CProgressDialog::kTemplate})
        .Do([&](DriverWindow& w) {
          ExpectFinishedLayout(w.Window());
          EXPECT_EQ(w.Title(), Text(Corvella_LoadString(4)));
          EXPECT_EQ(w.Text(IDCANCEL), Text(Corvella_LoadString(9002)));
          EXPECT_TRUE(w.Visible(CProgressDialog::kIcon));
          EXPECT_EQ(w.Position(CProgressDialog::kBar), 40);
        })
        .Screenshot("progress");
    Work(ui, normal, 40);
    EXPECT_TRUE(normal.Finished());
    Report(ui, PROGRESS_END);

    // Busy, with the template's own status text, the block well inside the bar.
    Report(ui, PROGRESS_BEGIN_BUSY, 100);
    DialogDriver busy;
    busy.WaitForWindow({.templateId = CProgressDialog::kTemplate})
        .WaitUntil(
            [](DriverWindow& w) {
              auto* bar = dynamic_cast<CGradientProgressCtrl*>(w.Control(CProgressDialog::kBar));
              return bar != nullptr && bar->GetBusyOffset() >= CGradientProgressCtrl::kBusyBlock;
            },
            "the busy block is well inside the bar")
        .Do([&](DriverWindow& w) {
          ExpectFinishedLayout(w.Window());
          const std::string status = w.Text(CProgressDialog::kStatus);
          const std::string cancel = w.Text(IDCANCEL);
          EXPECT_FALSE(status.empty());
          if (language == 0) {
            englishStatus = status;
            englishCancel = cancel;
          } else {
            EXPECT_NE(status, englishStatus) << "not translated";
            EXPECT_NE(cancel, englishCancel) << "not translated";
          }
        })
        .Screenshot("progress-busy");
    Work(ui, busy, 0);
    EXPECT_TRUE(busy.Finished());
    Report(ui, PROGRESS_END_BUSY);
  }
  Corvella_DestroyIcon(icon);
}

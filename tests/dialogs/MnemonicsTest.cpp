// Every dialog of the library in each of the six languages: no two controls of one dialog
// answer the same Alt key, so each mnemonic reaches the control it names.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "corvella/CConfig.h"
#include "corvella/Diagnostics.h"
#include "corvella/Language.h"
#include "corvella/Resources.h"
#include "corvella/StandardDialogs.h"
#include "framework/CDialog.h"
#include "framework/DialogTemplates.h"
#include "framework/WinDefs.h"
#include "support/DialogDriver.h"
#include "support/PrivateRegistry.h"
#include "support/ScopedLanguage.h"

namespace {

constexpr std::uint16_t kLanguages = 6;
constexpr int kDiagnostics = 2000;
constexpr int kStringCancel = 1003;

// The mnemonic of a control that has one: a button or check box, a frame, or a label that
// hands the focus to its buddy. Empty for every other control.
QKeySequence MnemonicOf(const QWidget* control) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return QKeySequence::mnemonic(button->text());
  if (const auto* group = qobject_cast<const QGroupBox*>(control)) return QKeySequence::mnemonic(group->title());
  if (const auto* label = qobject_cast<const QLabel*>(control); label != nullptr && label->buddy() != nullptr)
    return QKeySequence::mnemonic(label->text());
  return {};
}

// Fails for every two visible controls of window that share a mnemonic.
void ExpectDistinctMnemonics(QWidget* window) {
  std::map<QKeySequence, const QWidget*> seen;
  for (const QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isVisibleTo(window)) continue;
    const QKeySequence key = MnemonicOf(control);
    if (key.isEmpty()) continue;
    const auto [it, added] = seen.emplace(key, control);
    EXPECT_TRUE(added) << key.toString().toStdString() << " is the mnemonic of both \""
                       << it->second->property("text").toString().toStdString() << "\" and \""
                       << control->property("text").toString().toStdString() << "\"";
  }
}

// Dialogs whose texts come from their code rather than the template alone, shown through the
// library's functions with every optional control offered. Any other template shows its own
// texts, all of them, when opened on its own.
std::map<int, std::function<void(CConfig&)>> DialogsWithTextsFromCode() {
  return {
      {2003, [](CConfig& config) { Corvella_MessageDlg(nullptr, "Message", &config, "Key", 0); }},
      {2008, [](CConfig& config) { Corvella_QuestionDlg(nullptr, "Question?", 1, &config, "Key", 0); }},
      {215, [](CConfig&) { Corvella_OptionsDlg(nullptr, "Question?", 1, "", "", "", 1); }},
      {2004, [](CConfig&) { Corvella_ErrorDlg(nullptr, "Error", 42); }},
      {2026, [](CConfig&) { Corvella_GetTextDlg(nullptr, "Text:", "", 0); }},
      {kDiagnostics, [](CConfig&) { Corvella_Diags(); }},
  };
}

}  // namespace

TEST(Mnemonics, NoTwoControlsOfADialogShareOneInAnyLanguage) {
  PrivateRegistry registry;
  CConfig config("Software/Corvella/MnemonicsTest");
  const auto fromCode = DialogsWithTextsFromCode();
  for (std::uint16_t language = 0; language < kLanguages; ++language) {
    ScopedLanguage scope(language);
    for (int i = 0; i < kLibraryDialogTemplatesCount; ++i) {
      const int number = kLibraryDialogTemplates[i].number;
      SCOPED_TRACE(std::string(LanguageCode(language)) + " template " + std::to_string(number));
      DialogDriver driver;
      driver.WaitForModal({.templateId = number})
          .Do([number](DriverWindow& w) {
            ExpectDistinctMnemonics(w.Window());
            // While a report runs, the diagnostics dialog's Close button reads Cancel.
            if (number == kDiagnostics) {
              SCOPED_TRACE("while a report runs");
              w.Control(IDCANCEL)->setProperty("text", QString::fromUtf8(static_cast<const char*>(Corvella_LoadString(kStringCancel))));
              ExpectDistinctMnemonics(w.Window());
            }
          })
          .Key(Qt::Key_Escape)
          .WaitForClose();
      if (const auto it = fromCode.find(number); it != fromCode.end()) {
        it->second(config);
      } else {
        CDialog dialog(number);
        dialog.DoModal();
      }
      EXPECT_TRUE(driver.Finished());
    }
  }
}

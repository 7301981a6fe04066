/*
 * Offers the modal dialogs as plain functions: each builds its dialog on the stack, runs it and
 * turns DoModal's result into its own return value, inside a guard call. The message and question
 * functions ask CDontShowMemory first whether to show anything, and store a ticked box afterwards.
 * The engine error and reset functions are built on these two and pass them no settings.
 */
#include "corvella/StandardDialogs.h"

#include "CConfigMiscDialog.h"
#include "CDontShowMemory.h"
#include "CErrorDialog.h"
#include "CGetTextDialog.h"
#include "CMessageDialog.h"
#include "COptionsDialog.h"
#include "CQuestionDialog.h"
#include "EngineErrors.h"
#include "corvella/CProductContext.h"
#include "corvella/Resources.h"
#include "corvella/Status.h"
#include "foundation/ExportGuard.h"

namespace {

constexpr int kStringShowHiddenQuestion = 9014;
constexpr int kStringHiddenRestored = 9015;
// The number of the third button in COptionsDialog, which is also the answer when the dialog could
// not be opened.
constexpr unsigned long kOptionCancel = 3;
constexpr char kEngineMessageSeparator[] = "\n\n";

// Runs a dialog that may carry the "don't show again" box and stores a ticked box. A dialog
// that could not be shown (DoModal -1) was never seen, so its box says nothing.
template <typename Dialog>
int RunRemembering(Dialog& dialog, const CDontShowMemory& memory) {
  // The result is tested first because a dialog opened with checked = 1 reports a ticked box even
  // if it never appeared. The answer itself plays no part: a box ticked before No or Escape is
  // stored too.
  const int result = dialog.DoModal();
  if (result != -1 && dialog.IsDontShowChecked()) memory.Remember();
  return result;
}

}  // namespace

void Corvella_MessageDlg(CUIContext* context, const char* text, CConfig* config, const char* name, int checked) {
  CallGuardedVoid([&] {
    const CDontShowMemory memory(config, name);
    if (!memory.ShouldShow()) {
      memory.Keep();
      return;
    }
    CMessageDialog dialog(context, text, memory.IsOffered(), checked);
    RunRemembering(dialog, memory);
  });
}

// A hidden question returns assumedAnswer unchanged, whatever its value. A shown one gives 1 for
// Yes and 0 for No, for closing it and for a dialog that could not be opened.
int Corvella_QuestionDlg(CUIContext* context, const char* text, int assumedAnswer, CConfig* config,
                         const char* name, int checked) {
  return CallGuarded(0, [&] {
    const CDontShowMemory memory(config, name);
    if (!memory.ShouldShow()) {
      memory.Keep();
      return assumedAnswer;
    }
    CQuestionDialog dialog(context, text, memory.IsOffered(), checked);
    return RunRemembering(dialog, memory) == IDOK ? 1 : 0;
  });
}

unsigned long Corvella_OptionsDlg(CUIContext* context, const char* text, unsigned char form, const char* option1,
                                  const char* option2, const char* option3, unsigned long) {
  return CallGuarded(kOptionCancel, [&] {
    COptionsDialog dialog(context, text, form, option1, option2, option3);
    const int result = dialog.DoModal();
    // DoModal's -1 would turn into a huge number in the cast to unsigned, so whatever lies outside
    // 1 to 3 becomes Cancel.
    return result >= 1 && result <= 3 ? static_cast<unsigned long>(result) : kOptionCancel;
  });
}

void Corvella_ErrorDlg(CUIContext* context, const char* text, unsigned int code) {
  CallGuardedVoid([&] {
    CErrorDialog dialog(context, text, code);
    dialog.DoModal();
  });
}

int Corvella_CEDIErrorDlg(CUIContext* context, const char* text, unsigned char category, unsigned int code) {
  return CallGuarded(0, [&] {
    const int stringId = EngineErrorStringId(category, code);
    // A pair without an explanation, such as (2, 1), shows nothing, not even the caller's text;
    // the 0 tells the caller that the error has not been reported.
    if (stringId == 0) return 0;
    CStr message = text != nullptr ? text : "";
    // Without a leading text the explanation stands alone, not below two empty lines.
    if (!message.IsEmpty()) message.Append(kEngineMessageSeparator);
    message.Append(Corvella_LoadString(stringId));
    Corvella_MessageDlg(context, message, nullptr, nullptr, 0);
    return 1;
  });
}

// An empty result does not tell a cancelled dialog from OK on an empty field.
CStr Corvella_GetTextDlg(CUIContext* context, const char* prompt, const char* initialText, int passwordChar) {
  return CallGuarded(CStr(""), [&] {
    CGetTextDialog dialog(context, prompt, initialText, passwordChar);
    return dialog.DoModal() == IDOK ? dialog.GetText() : CStr("");
  });
}

void Corvella_ResetDontShowOption(CUIContext* context, CConfig* config, const char* name) {
  CallGuardedVoid([&] {
    // Without settings there is nothing to show again, and nothing to confirm.
    if (config == nullptr) return;
    // Neither this question nor the confirmation below is given the caller's settings or name, so
    // they do not depend on the entry being reset. An answer other than 1 leaves the settings
    // untouched.
    if (Corvella_QuestionDlg(context, Corvella_LoadString(kStringShowHiddenQuestion), 1, nullptr, nullptr, 0) != 1)
      return;
    // The entry is forgotten before the message appears, so the confirmation speaks of something
    // already done.
    CDontShowMemory::Forget(config, name);
    Corvella_MessageDlg(context, Corvella_LoadString(kStringHiddenRestored), nullptr, nullptr, 0);
  });
}

unsigned int Corvella_ConfigMiscDlg(CUIContext* context, CProductContext* product, const char* productName,
                                    const char* autostartName, int offerStartHidden) {
  return CallGuardedStatus([&]() -> unsigned int {
    // This comes before the dialog is built because the constructor is handed *product, which must
    // not be formed from a null pointer.
    if (product == nullptr || product->m_pConfig == nullptr) return RESULT_MISSING_ARGUMENT;
    CConfigMiscDialog dialog(context, *product, productName, autostartName, offerStartHidden);
    const int result = dialog.DoModal();
    // A dialog that could not be opened (-1) is kept apart from one the user left without OK.
    return result == IDOK ? RESULT_OK : result == -1 ? RESULT_SYSTEM_ERROR : RESULT_CANCELLED;
  });
}

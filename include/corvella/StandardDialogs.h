// The family's standard dialogs: message, question, options, error, text entry and start
// options, with the remembered "don't show again" answers kept in the product's CConfig.
//
// Every function takes the caller's CUIContext first (null allowed: no title, owner or icon)
// and runs its dialog modally on the calling thread.
#pragma once

#include "corvella/CStr.h"
#include "corvella/CorvellaExport.h"

class CConfig;
class CProductContext;
class CUIContext;

// Shows text with an OK button. With a config and a non-empty name the dialog offers "don't show
// again" (initially checked as given) and is skipped once that answer is stored.
CORVELLA_API void Corvella_MessageDlg(CUIContext* context, const char* text, CConfig* config, const char* name,
                                      int checked);
// Asks a yes/no question: 1 for Yes, 0 for No or any other ending (0 too when no dialog can be
// shown). When the question is suppressed by a stored answer, returns assumedAnswer without
// showing anything. A ticked box is stored whatever the answer.
CORVELLA_API int Corvella_QuestionDlg(CUIContext* context, const char* text, int assumedAnswer, CConfig* config,
                                      const char* name, int checked);
// Offers three answers (form 1: Yes, No, Cancel; any other form: the three caller texts) and
// returns 1, 2 or 3 for the one chosen; Enter gives 1, Escape and the close box 3 (and 3 when
// no dialog can be shown). defaultOption has no effect: the first answer has the focus.
CORVELLA_API unsigned long Corvella_OptionsDlg(CUIContext* context, const char* text, unsigned char form,
                                               const char* option1, const char* option2, const char* option3,
                                               unsigned long defaultOption);
// Shows an error message, with the error code line when code is nonzero.
CORVELLA_API void Corvella_ErrorDlg(CUIContext* context, const char* text, unsigned int code);
// Shows leading text and the message the encryption engine's (category, code) pair stands for:
// 1 when a message was shown, 0 for an unknown pair (nothing is shown).
CORVELLA_API int Corvella_CEDIErrorDlg(CUIContext* context, const char* text, unsigned char category,
                                       unsigned int code);
// Asks for a line of text, masked with passwordChar unless it is 0: the text entered, or the
// empty text (never initialText) when the dialog was cancelled or could not be shown.
CORVELLA_API CStr Corvella_GetTextDlg(CUIContext* context, const char* prompt, const char* initialText,
                                      int passwordChar);
// After the user confirms, forgets the stored "don't show again" answer called name (every
// answer for an empty or null name) in config and says so. Without config nothing is shown.
CORVELLA_API void Corvella_ResetDontShowOption(CUIContext* context, CConfig* config, const char* name);
// The start options of a product (autostart, start hidden), written only on OK: 0 after OK, 40
// after Cancel, 30 without product or its CConfig, 1 when no dialog can be shown.
CORVELLA_API unsigned int Corvella_ConfigMiscDlg(CUIContext* context, CProductContext* product,
                                                 const char* productName, const char* autostartName,
                                                 int offerStartHidden);

// Password dialogs, the rating of a password's strength, and the password generator.
//
// Passwords come back in CStr, whose buffer is wiped when it is released.
#pragma once

#include "corvella/CStr.h"
#include "corvella/CorvellaExport.h"

class CProductContext;
class CUIContext;

// Asks for an existing password (prompt replaces the standard text unless null or empty): the
// password, or the empty text when the user cancelled or confirmed an empty field.
CORVELLA_API CStr Corvella_GetPasswordDlg(CUIContext* context, const char* prompt);
// Asks for a new password twice, rating it as it is typed: the password, or the empty text when
// the user cancelled or confirmed an empty field.
CORVELLA_API CStr Corvella_SetPasswordDlg(CUIContext* context, const char* prompt);
// The sentence that rates a password of quality bits, in the calling thread's language.
CORVELLA_API CStr Corvella_GetPasswordQualityText(unsigned long quality);
// The password generator wizard: 0 when the user finished it (password then holds the new
// password), 40 when the user cancelled (password is unchanged). product may be null.
CORVELLA_API unsigned int Corvella_GeneratePasswordDlg(CUIContext* context, CStr& password, CProductContext* product);

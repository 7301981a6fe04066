/*
 * Decides when the password dialogs warn about Caps Lock, enable OK and accept a repetition.
 */
#include "PasswordRules.h"

bool IsCapsLockWarningDue(int keyState) { return keyState == 1; }

bool IsPasswordAcceptable(const char* password) { return password != nullptr && *password != '\0'; }

bool PasswordsMatch(const char* password, const char* confirmation) { return Compare(password, confirmation) == 0; }

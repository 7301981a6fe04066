// The rules of the password dialogs, which the dialogs only display.
#pragma once

#include "corvella/CStr.h"

// The Caps Lock warning shows exactly while the key state (GetCapsLockKeyState) is 1: upper
// case locked on and the key not held down. An unknown state (0) never shows it.
bool IsCapsLockWarningDue(int keyState);
// OK is offered exactly when the (first) password is not empty.
bool IsPasswordAcceptable(const char* password);
// A new password and its repetition agree byte for byte, case included; null counts as empty.
bool PasswordsMatch(const char* password, const char* confirmation);

// The text of a window or control, whatever its kind: the title of a top-level window, the
// caption of a label, button or group box, the contents of an edit, the value of a spin box,
// the current text of a combo box.
#pragma once

#include <QString>

#include "corvella/CStr.h"
#include "WinDefs.h"

// The text; empty for null and for a kind without text (a progress bar, a list).
QString GetWindowText(HWND window);
// Sets the text; FALSE for null and for a kind without text. A spin box takes the text as a
// decimal number (0 when it is none); a fixed combo box selects the item of that text.
BOOL SetWindowText(HWND window, const QString& text);

// UTF-8 conversions between the library's strings and Qt's. ToCStr wipes its intermediate
// buffer, so a password read from an edit leaves no copy behind but the edit's own.
CStr ToCStr(const QString& text);
QString FromCStr(const char* text);

// The window handle of the library's interface.
//
// A product passes its own QWidget* wherever a window handle is asked for, as the owner of the
// library's dialogs, or null for none. The library never takes ownership of it.
#pragma once

class QWidget;
using HWND = QWidget*;

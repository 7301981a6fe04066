// The vocabulary of the window framework: the handle and value types, command and notification
// codes, and message numbers the library's dialogs were designed with, given their meaning on
// this framework (see CDialog.h).
#pragma once

#include <cstdint>

#include "corvella/WindowHandle.h"

using BOOL = int;
#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
inline constexpr BOOL FALSE = 0;
#endif
using UINT = unsigned int;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct POINT {
  int x = 0;
  int y = 0;
};

// Edges in pixels; right and bottom lie just outside the rectangle.
struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Results of a modal dialog and the IDs of its OK and Cancel buttons. -1 means the dialog
// could not be shown.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Notification codes that come with a command (CDialog::OnCommand).
inline constexpr int BN_CLICKED = 0;         // a button, check box or radio button was clicked
inline constexpr int LBN_SELCHANGE = 1;      // a list's or combo box's selection changed
inline constexpr int LBN_DBLCLK = 2;         // a list item was double-clicked
inline constexpr int CBN_SELCHANGE = 1;
inline constexpr int EN_CHANGE = 0x0300;     // an edit's (or spin box's) text changed, by the user or the program

// Check states.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// Control kinds of the colour query (CDialogEx::OnCtlColorEx, BitmapDialog_CtlColor).
inline constexpr int CTLCOLOR_EDIT = 1;
inline constexpr int CTLCOLOR_LISTBOX = 2;
inline constexpr int CTLCOLOR_BTN = 3;
inline constexpr int CTLCOLOR_DLG = 4;
inline constexpr int CTLCOLOR_STATIC = 6;

// Messages a framework window answers in CDialog::WindowProc (sent with SendMessage or
// PostMessage, see CWindowMessageEvent.h). Numbers from 0xC000 up are registered ones.
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_COMMAND = 0x0111;          // wParam: control ID | notification code << 16
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_POWERBROADCAST = 0x0218;   // wParam: one of the PBT_ events below
inline constexpr WPARAM PBT_APMSUSPEND = 4;           // the system is going to sleep
inline constexpr WPARAM PBT_APMRESUMEAUTOMATIC = 18;  // the system has woken from sleep
inline constexpr UINT WM_USER = 0x0400;

inline constexpr int LOWORD(WPARAM value) { return static_cast<int>(value & 0xFFFF); }
inline constexpr int HIWORD(WPARAM value) { return static_cast<int>((value >> 16) & 0xFFFF); }
inline constexpr WPARAM MAKEWPARAM(int low, int high) {
  return (static_cast<WPARAM>(low) & 0xFFFF) | ((static_cast<WPARAM>(high) & 0xFFFF) << 16);
}

// CSplashWnd: the window of the splash screen (template 131): a borderless window that shows a
// bitmap as its skin and takes the bitmap's size, kept above other windows, without a taskbar
// entry, and without taking the focus from the product's windows. Only its owner ends it: Enter,
// Escape, the window manager's close and F1 do nothing.
#pragma once

#include "CDialogEx.h"

class CSplashWnd : public CDialogEx {
 public:
  static constexpr int kTemplate = 131;

  explicit CSplashWnd(HWND owner);

  // Makes the window for bitmap (not shown; see ShowWindow), centred on the screen. False when
  // the window could not be made. Under Wayland the compositor places it wherever it chooses.
  bool CreateFor(HBITMAP bitmap);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
};

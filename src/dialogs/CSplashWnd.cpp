#include "CSplashWnd.h"

#include "BitmapDialog.h"
#include "WindowUtils.h"

CSplashWnd::CSplashWnd(HWND owner) : CDialogEx(kTemplate, owner) {}

bool CSplashWnd::CreateFor(HBITMAP bitmap) {
  if (GetSafeHwnd() == nullptr && !Create()) return false;
  HWND window = GetSafeHwnd();
  BitmapDialog_Subclass(window);
  BitmapDialog_SetBitmap(window, bitmap, 1);
  CenterOnScreen(window);
  window->raise();
  return true;
}

BOOL CSplashWnd::OnInitDialog() {
  HWND window = GetSafeHwnd();
  // A splash window: no frame, no taskbar entry, above the product's windows, and the focus
  // stays where it is.
  window->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  return CDialogEx::OnInitDialog();
}

void CSplashWnd::OnOK() {}

void CSplashWnd::OnCancel() {}

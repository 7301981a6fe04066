// CCorvella_SplashScreen: a bitmap in a borderless, topmost window centred on the screen, from
// construction until destruction. The product constructs and destroys it, on its user-interface
// thread, and its event loop keeps the window painted. Under Wayland the compositor decides
// where the window goes and whether it stays above others.
#pragma once

#include <cstdint>

#include "corvella/CorvellaExport.h"
#include "corvella/Resources.h"
#include "corvella/WindowHandle.h"

class CSplashWnd;

class CORVELLA_API CCorvella_SplashScreen {
 public:
  // Creates the window (hidden until Show) for bitmap, sized to it (grown with the dialog pixel
  // ratios of SystemInfo.h, as the dialogs are). The window copies the pixels, so the caller may
  // release the bitmap at once. owner (null: none) is the window it belongs to. A null bitmap,
  // or one the library does not know, creates none, and then Show and Hide do nothing; so do
  // they when the window could not be made (an "INTERNAL ERROR" box says so) or has gone with
  // its owner.
  CCorvella_SplashScreen(HBITMAP bitmap, HWND owner);
  ~CCorvella_SplashScreen();
  CCorvella_SplashScreen(const CCorvella_SplashScreen&) = delete;
  CCorvella_SplashScreen& operator=(const CCorvella_SplashScreen&) = delete;

  void Show();
  void Hide();

 private:
  std::uint32_t m_dwReserved = 0;
  CSplashWnd* m_pWnd = nullptr;
};

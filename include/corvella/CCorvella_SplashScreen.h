// CCorvella_SplashScreen: a bitmap in a borderless, topmost window centred on the screen, from
// construction until destruction. The product constructs and destroys it.
#pragma once

#include <cstdint>

#include "corvella/CorvellaExport.h"
#include "corvella/Resources.h"
#include "corvella/WindowHandle.h"

class CSplashWnd;

class CORVELLA_API CCorvella_SplashScreen {
 public:
  // Creates the window for bitmap (which stays the caller's) with owner as parent; a null bitmap
  // creates none, and then Show and Hide do nothing.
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

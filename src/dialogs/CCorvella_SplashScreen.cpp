/*
 * Owns one CSplashWnd from construction to destruction and passes show and hide requests on to it.
 * Each body runs inside CallGuardedVoid.
 */
#include "corvella/CCorvella_SplashScreen.h"

#include "CSplashWnd.h"
#include "foundation/ExportGuard.h"
#include "framework/InternalErrorBox.h"

CCorvella_SplashScreen::CCorvella_SplashScreen(HBITMAP bitmap, HWND owner) {
  CallGuardedVoid([&] {
    // The object is kept even when no window gets created, so a non-null m_pWnd does not prove
    // that there is a window.
    m_pWnd = new CSplashWnd(owner);
    // A handle the library does not know has no pixels to show: like no bitmap at all.
    if (Corvella_GetBitmapImage(bitmap) == nullptr) return;
    if (!m_pWnd->CreateFor(bitmap)) ShowInternalErrorBox("Failed to create Splash Screen");
  });
}

CCorvella_SplashScreen::~CCorvella_SplashScreen() {
  CallGuardedVoid([&] {
    if (m_pWnd == nullptr) return;
    // The window goes first, while the object that handles it still exists.
    m_pWnd->DestroyWindow();
    delete m_pWnd;
    m_pWnd = nullptr;
  });
}

void CCorvella_SplashScreen::Show() {
  CallGuardedVoid([&] {
    if (m_pWnd != nullptr) m_pWnd->ShowWindow(SW_SHOW);
  });
}

void CCorvella_SplashScreen::Hide() {
  CallGuardedVoid([&] {
    if (m_pWnd != nullptr) m_pWnd->ShowWindow(SW_HIDE);
  });
}

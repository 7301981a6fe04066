#include "KeyboardState.h"

#include <QGuiApplication>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>
#include <mutex>

// Xlib defines macros (Bool, Status) that Qt's headers must not see, so it comes last.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {

std::mutex g_overrideLock;
std::optional<CapsLockState> g_override;

Display* ApplicationDisplay() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (application == nullptr || QThread::currentThread() != application->thread()) return nullptr;
  auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->display() : nullptr;
}

}  // namespace

CapsLockState QueryCapsLockState() {
  {
    std::lock_guard<std::mutex> lock(g_overrideLock);
    if (g_override) return *g_override;
  }
  CapsLockState state;
  Display* display = ApplicationDisplay();
  if (display == nullptr) return state;
  XkbStateRec keyboard{};
  if (XkbGetState(display, XkbUseCoreKbd, &keyboard) != Success) return state;
  state.known = true;
  state.locked = (keyboard.locked_mods & LockMask) != 0;
  const KeyCode code = XKeysymToKeycode(display, XK_Caps_Lock);
  if (code != 0) {
    char keys[32] = {};
    XQueryKeymap(display, keys);
    state.held = (keys[code / 8] & (1 << (code % 8))) != 0;
  }
  return state;
}

int GetCapsLockKeyState() {
  const CapsLockState state = QueryCapsLockState();
  if (!state.known) return 0;
  return (state.locked ? 0x0001 : 0) | (state.held ? 0x8000 : 0);
}

void SetCapsLockStateOverride(std::optional<CapsLockState> state) {
  std::lock_guard<std::mutex> lock(g_overrideLock);
  g_override = state;
}

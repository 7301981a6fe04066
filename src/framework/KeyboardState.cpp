#include "KeyboardState.h"

#include "CCapsLockRecorder.h"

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

// The application, when it shows windows and the calling thread is its own.
QGuiApplication* UiApplication() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (application == nullptr || QThread::currentThread() != application->thread()) return nullptr;
  return application;
}

Display* ApplicationDisplay(QGuiApplication* application) {
  auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->display() : nullptr;
}

// Whether the application runs on a Wayland compositor ("wayland", "wayland-egl" ...).
bool OnWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

CapsLockState QueryCapsLockState() {
  {
    std::lock_guard<std::mutex> lock(g_overrideLock);
    if (g_override) return *g_override;
  }
  CapsLockState state;
  QGuiApplication* application = UiApplication();
  if (application == nullptr) return state;
  if (OnWayland()) {
    // A Wayland client cannot ask for the keyboard: the key events tell.
    const CCapsLockRecorder* recorder = CCapsLockRecorder::ForApplication();
    return recorder != nullptr ? recorder->State() : state;
  }
  Display* display = ApplicationDisplay(application);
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

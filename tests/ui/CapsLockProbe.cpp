// Helper process of the keyboard state tests: the Caps Lock state of a Wayland client comes
// from its key events, so this program runs on a Wayland compositor (WAYLAND_DISPLAY set,
// wayland platform), types into a shown field with the modifiers the compositor would send,
// and reports what the keyboard state says after each key.
//
// Prints the platform's name, whether the application has its recorder before the library was
// asked anything, then one line per step, "<step> <GetCapsLockKeyState in hex>",
// and exits 0; 2 when no window could be shown.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

#include "platform/ui/CCapsLockRecorder.h"
#include "platform/ui/KeyboardState.h"

#ifdef CORVELLA_SANITIZE
// Qt's platform code opens the session bus; libdbus keeps a buffer of its own until the process
// ends, and the Wayland platform leaves some of its protocol objects to the end of the process:
// the leak checker would report both as this program's.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libwayland-client.so\n";
}
#endif

namespace {

constexpr quint32 kLock = CCapsLockRecorder::kLockModifier;
constexpr quint32 kShift = 0x1;

void Report(const char* step) { std::printf("%s %x\n", step, static_cast<unsigned>(GetCapsLockKeyState())); }

// One key event as the Wayland platform makes it from the compositor's key: the native
// modifiers are the compositor's latest modifiers (held, latched and locked together).
void Key(QWidget& field, QEvent::Type type, int key, const QString& text, quint32 modifiers) {
  QKeyEvent event(type, key, Qt::NoModifier, 0, 0, modifiers, text);
  QApplication::sendEvent(&field, &event);
}

void Type(QWidget& field, int key, const QString& text, quint32 modifiers, const char* step) {
  Key(field, QEvent::KeyPress, key, text, modifiers);
  Key(field, QEvent::KeyRelease, key, text, modifiers);
  Report(step);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  std::printf("%s\n", QGuiApplication::platformName().toUtf8().constData());
  int recorders = 0;
  for (QObject* child : application.children()) recorders += dynamic_cast<CCapsLockRecorder*>(child) != nullptr;
  std::printf("recorders %d\n", recorders);
  QLineEdit field;
  field.resize(240, 30);
  field.show();
  if (!QTest::qWaitForWindowExposed(&field, 10000)) return 2;
  Report("shown");
  // Upper case on before the first key: that key already tells.
  Type(field, Qt::Key_A, QStringLiteral("A"), kLock, "locked-key");
  // Caps Lock switched off: held while down, off once released, before any other key.
  Key(field, QEvent::KeyPress, Qt::Key_CapsLock, QString(), kLock);
  Report("caps-down");
  Key(field, QEvent::KeyRelease, Qt::Key_CapsLock, QString(), kLock);
  Report("caps-up");
  Type(field, Qt::Key_B, QStringLiteral("b"), 0, "plain-key");
  // And on again: the release still carries the press only.
  Key(field, QEvent::KeyPress, Qt::Key_CapsLock, QString(), 0);
  Key(field, QEvent::KeyRelease, Qt::Key_CapsLock, QString(), kLock);
  Report("caps-on");
  // Shift on top of the lock changes nothing.
  Type(field, Qt::Key_C, QStringLiteral("c"), kLock | kShift, "shifted-key");
  return 0;
}

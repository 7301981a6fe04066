// CCapsLockRecorder: the Caps Lock state as the application's key events carry it, for desktops
// whose keyboard cannot be asked (Wayland). The compositor sends the keyboard's modifiers with
// the keys, and the Wayland platform hands them on as each key event's native modifiers: the xkb
// masks of the modifiers held down, latched and locked, together.
#pragma once

#include <QEvent>
#include <QObject>

#include "KeyboardState.h"

class CCapsLockRecorder : public QObject {
 public:
  // xkb's Lock modifier: the second of the eight real modifiers, the same bit in every keymap.
  static constexpr quint32 kLockModifier = 0x2;

  explicit CCapsLockRecorder(QObject* parent = nullptr) : QObject(parent) {}

  // The state after the key events taken so far; unknown before the first.
  CapsLockState State() const { return m_state; }

  // Takes one key event (KeyPress or KeyRelease; other types are ignored): its key, whether it
  // is a repeat, and its native modifiers, which are those in force before the key went down or
  // up. The Caps Lock key's own events carry its press, not the lock it leaves behind, so its
  // release is taken as toggling the lock it found when pressed.
  void Record(QEvent::Type type, int key, bool autoRepeat, quint32 nativeModifiers);

  // The application's recorder, made and installed as the application's event filter on first
  // use; null without an application or on another thread than the application's.
  static CCapsLockRecorder* ForApplication();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CapsLockState m_state;
  bool m_lockedAtPress = false;
};

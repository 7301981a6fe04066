// The state of the Caps Lock key, for the warnings of the password fields.
#pragma once

#include <optional>

struct CapsLockState {
  bool known = false;   // false where the desktop does not tell (neither X11 nor Wayland), and on
                        // Wayland before the application's first key event
  bool locked = false;  // upper case is switched on
  bool held = false;    // the key is physically held down right now
};

// Asks the display of the running application: X11 through XKB; on Wayland, where a client
// cannot ask, the modifiers that came with the application's latest key event
// (CCapsLockRecorder). Unknown elsewhere, and on threads other than the user interface's.
CapsLockState QueryCapsLockState();

// The key's state in the form the password dialogs test: bit 0 set while Caps Lock is locked,
// bit 15 (0x8000) while the key is held down; 0 when the state is unknown. So the value is
// exactly 1 only while upper case is on and the key is not being pressed.
int GetCapsLockKeyState();

// Replaces what the display says by state until called with nullopt; for tests.
void SetCapsLockStateOverride(std::optional<CapsLockState> state);

// Named values attached to a window, kept as dynamic properties of its QObject: they live and
// end with the window. Values are pointer-sized (a handle or an integer).
#pragma once

#include <cstdint>

#include "WinDefs.h"

// Sets or replaces the value of name on window. FALSE for a null window or name.
BOOL SetProp(HWND window, const char* name, void* value);
inline BOOL SetProp(HWND window, const char* name, std::intptr_t value) {
  return SetProp(window, name, reinterpret_cast<void*>(value));
}
// The value of name on window; null when it has none (or for a null window or name).
void* GetProp(HWND window, const char* name);
// Removes name from window and returns the value it had; null when it had none.
void* RemoveProp(HWND window, const char* name);

// CSecretTextControl: what a control that keeps a secret (a password field) offers the window
// framework, so that its text goes between the control and CStr without a plain copy (no
// QString) in between. CDlgItem and dialog data exchange read and write such a control only
// through it while HoldsSecret says so.
#pragma once

#include "corvella/CStr.h"

class CSecretTextControl {
 public:
  virtual ~CSecretTextControl() = default;

  // True while the control keeps its text to itself; the other two are only asked then.
  virtual bool HoldsSecret() const = 0;
  // The text as UTF-8 (empty, never null).
  virtual CStr GetSecretText() const = 0;
  // Replaces the text with UTF-8 text; null empties it.
  virtual void SetSecretText(const char* text) = 0;
};

// The gallery's page of the library's custom controls: the controls in their states, with the
// demo's own captions in the thread's language, in a window of its own.
#pragma once

#include <QDialog>
#include <cstdint>

#include "CControlsSample.h"
#include "corvella/WindowHandle.h"

// The demo's captions for the controls in language (an index of the six languages; any other
// gives English).
ControlsSampleTexts ControlsPageTexts(std::uint16_t language);

// The page's window in the thread's language, owned by owner (null for none): title, the
// controls and a Close button that has the focus.
class ControlsPage : public QDialog {
 public:
  explicit ControlsPage(HWND owner);
  CControlsSample* Sample() const { return m_sample; }

 private:
  CControlsSample* m_sample;
};

// Shows the page modally, as the gallery opens its dialogs.
void OpenControlsPage(HWND owner);

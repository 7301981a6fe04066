// Window messages on Qt: a message (number, wParam, lParam) travels to a framework window as a
// CWindowMessageEvent and is answered by its dialog's CDialog::WindowProc. Windows of other
// kinds (a product's own QWidget) ignore it.
#pragma once

#include <QEvent>

#include "WinDefs.h"

class CWindowMessageEvent : public QEvent {
 public:
  CWindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam);

  // The event type all window messages share.
  static QEvent::Type EventType();

  UINT Message() const { return m_message; }
  WPARAM WParam() const { return m_wParam; }
  LPARAM LParam() const { return m_lParam; }
  LRESULT Result() const { return m_result; }
  void SetResult(LRESULT result) { m_result = result; }

 private:
  UINT m_message;
  WPARAM m_wParam;
  LPARAM m_lParam;
  LRESULT m_result = 0;
};

// The number of the message called name (compared without regard to case): the same number for
// the same name throughout the process, from 0xC000 up. 0 for a null or empty name, or when
// all 16,384 numbers are taken.
UINT RegisterWindowMessage(const char* name);
// Delivers the message to window now and returns its answer; 0 for a null window or one that
// does not answer messages.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message for window; it is answered when the thread's events are next processed,
// and dropped when the window is gone by then. FALSE for a null window.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

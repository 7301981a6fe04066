// The application object and the calling thread's event queue.
#pragma once

class QApplication;

// Keeps an application object alive while the scope lives: the product's own when it has
// one, else one made here and shared by every scope of the library that is alive at the same
// time. The last of them destroys it, so a product can still make its own afterwards.
class CApplicationScope {
 public:
  CApplicationScope();
  ~CApplicationScope();
  CApplicationScope(const CApplicationScope&) = delete;
  CApplicationScope& operator=(const CApplicationScope&) = delete;

  // The application; null when none can exist: no display (no DISPLAY, WAYLAND_DISPLAY or
  // QT_QPA_PLATFORM), a QCoreApplication without widgets, or a thread other than the one the
  // application object lives on.
  QApplication* Application() const { return m_application; }

 private:
  QApplication* m_application = nullptr;
  bool m_counted = false;
};

// Delivers the events that wait in the calling thread's queue (posted events, input, paint
// requests, timers that are due) and returns as soon as it is empty; it never waits for new
// ones. Does nothing without an application object.
void PumpWaitingMessages();

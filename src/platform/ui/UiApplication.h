// The application object and the calling thread's event queue.
#pragma once

class QApplication;

// The process's QApplication: the product's own, else one made here on first use and kept for
// the life of the process. Null when none can exist: no display (no DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM), a QCoreApplication without widgets, or a thread other than the one the
// application object lives on.
QApplication* EnsureApplication();

// Delivers the events that wait in the calling thread's queue (posted events, input, paint
// requests, timers that are due) and returns as soon as it is empty; it never waits for new
// ones. Does nothing without an application object.
void PumpWaitingMessages();

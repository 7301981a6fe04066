// The box in which the library reports its own programming errors to the user.
#pragma once

// Shows text in a task-modal box captioned "INTERNAL ERROR", with an OK button and no owner,
// and returns once it is closed. A program without an application object gets one for the
// time the box is shown. Where no box can be shown (no display, a program without widgets,
// or a thread other than the one of the user interface), the text goes to standard error.
void ShowInternalErrorBox(const char* text);

// Opening a web address in the user's browser.
#pragma once

// Hands address, unchanged and as one argument, to the browser opener setting of
// HandOffProgram.h (the desktop's xdg-open by default) and returns at once, without waiting for
// the browser. False when no opener was found or it could not be started; whether the browser
// then shows the page is not known here.
bool OpenURL(const char* address);

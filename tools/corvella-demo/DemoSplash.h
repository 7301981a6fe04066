// The demo's splash screen, as a product shows one while it starts: its own picture (an SVG it
// carries in memory, with a line in the thread's language) made into a bitmap through the
// library and shown in the library's splash window.
#pragma once

#include <QByteArray>

#include "corvella/WindowHandle.h"

// The demo's splash picture in the thread's language.
QByteArray DemoSplashPicture();

// Shows the splash over owner (null: none) for milliseconds, keeping the event loop running, then
// takes it down.
void ShowDemoSplash(HWND owner, int milliseconds);

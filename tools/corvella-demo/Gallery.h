// The gallery of the library's dialogs. Adding a dialog is one line in the table of
// Gallery.cpp: a short name (used for the PNG files) and a function that shows the dialog
// modally (or runs an operation with the modeless progress window), owned by the window it is
// given (null for none), in the thread's language. An entry that asks the user for something
// first names a second function that the pictures use instead, without asking.
#pragma once

#include <QDir>
#include <QWidget>
#include <vector>

#include "corvella/WindowHandle.h"

struct GalleryEntry {
  const char* name;
  void (*open)(HWND owner);
  void (*render)(HWND owner) = nullptr;  // null: open
};

const std::vector<GalleryEntry>& GalleryEntries();

// Opens the demo product's help at its index page, as F1 in its dialogs does: the help viewer
// starts on it (or the error dialog tells that there is no help), owned by owner.
void OpenDemoHelp(HWND owner);

// A page with a language chooser and a button per dialog; the dialogs open owned by owner, in
// the language chosen (which becomes the calling thread's language).
QWidget* GalleryPage(QWidget* owner);

// Opens every dialog in each of the six languages (a progress window once it has shown for a
// moment, then cancelled), saves each as
// folder/dialog-NAME-LANG.png and prints the path. The thread's language is restored
// afterwards. False (with the reason on standard error) when a dialog did not come up or a
// file could not be written.
bool RenderGallery(const QDir& folder, int& written);

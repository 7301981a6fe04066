// The gallery's runs of the process UI: a real operation (the SHA-1 of every file of a folder,
// with the library's own hash) and a busy-mode example, both reporting through
// Corvella_ProcessUI_CBFX as a product's engine does, and both stopped by Cancel at their next
// report.
#pragma once

#include <QString>
#include <QStringList>

#include "corvella/WindowHandle.h"

struct HashRunResult {
  int files = 0;           // files in the folder
  int hashed = 0;          // files hashed completely
  bool cancelled = false;  // the user pressed Cancel
  QStringList lines;       // "digest  name" for each file hashed
};

// Hashes every file directly in folder, in name order, owned by owner: one sub-range per file,
// the file name as the status text. pauseMs (0 for none) waits after each block read, so that a
// picture can be taken of the run under way.
HashRunResult HashFolder(HWND owner, const QString& folder, int pauseMs);

// Asks for a folder, hashes it and shows the digests.
void OpenFolderHashing(HWND owner);
// Hashes the demo's own folder, slowly enough to be seen, and shows the digests.
void OpenOwnFolderHashing(HWND owner);
// An operation of unknown length: the bar in busy mode for a few seconds.
void OpenBusyRun(HWND owner);

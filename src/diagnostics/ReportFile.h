// Where the diagnostics report is written: a file of its own that nobody else can read and that
// never replaces another file.
#pragma once

#include "corvella/CStr.h"

// The folder a saved report goes to, with trailing slash: the user's desktop folder when it
// exists, else the home folder. Empty when neither exists.
CStr ReportSaveFolder();

// Writes text byte for byte (its line ends unchanged) into a new file of folder, readable and
// writable by its owner only: folder/name, or the first free of "name (1).ext", "name (2).ext"
// and so on. Each name is created exclusively, so a file that appears after the name was chosen
// is skipped and never overwritten. *path receives the file's path (on failure the name tried
// last). Returns 0; 205 when no file could be created; 1 when writing failed (the partial file
// is removed again).
unsigned int WriteNewReportFile(const char* folder, const char* name, const CStr& text, CStr* path);

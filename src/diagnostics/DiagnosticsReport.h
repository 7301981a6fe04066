// The diagnostics report: a trace of what the library finds out about the system, the user, the
// program, its folders, the drives, the windows and the registry, handed out line by line.
#pragma once

#include "corvella/WindowHandle.h"

class CDiagnosticsSource;
class CVariantContainer;

// Receives the report: (code, value, user, data) as the progress callbacks have it.
using CBFXFunction = unsigned int (*)(unsigned long code, unsigned long value, unsigned long user,
                                      CVariantContainer* data);

// Where the report goes. user and data are handed to function unchanged.
struct CBFXCallback {
  CBFXFunction function;  // may be null: the report then goes nowhere
  unsigned long user;
  CVariantContainer* data;
};

// Codes of the report's calls.
enum DiagReportCode : unsigned long {
  DIAG_POLL = 0,    // value 0; the answer 0 goes on, anything else stops the report
  DIAG_STATUS = 1,  // value: const char*, what the report is doing now (answer ignored)
  DIAG_LINE = 2,    // value: const char*, the next line of the report (answer ignored); the
                    // registry's lines come several at once, separated by CR LF
};

// Writes the whole report to callback, asking it after every part, file, window and registry
// group whether to go on. window is the window whose dialog scaling the report records (null:
// the application's font). Returns 0 when the report ran to its end, 40 when the callback
// stopped it (the report then ends with "Report canceled by user."), 101 when memory ran out.
unsigned int RunDiagnostics(const CBFXCallback* callback, HWND window);
// The same with the values of source instead of the running system's.
unsigned int RunDiagnostics(const CBFXCallback* callback, HWND window, CDiagnosticsSource& source);

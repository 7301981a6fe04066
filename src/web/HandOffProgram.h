// The programs the library hands work to: the help viewer and the desktop's browser and mail
// openers.
//
// Each program is a setting, looked up at every hand-off:
//   1. the environment variable of that program, when it is set and not empty;
//   2. else the text value of that program under HKEY_LOCAL_MACHINE "Software/Corvella/Shared"
//      (machine-wide; a user's own value, kept in the per-user overlay, wins), when not empty;
//   3. else the library's defaults, in order.
// A setting names one program, by path or by a name looked up on PATH, with no arguments: it is
// started with the argument vector the hand-off fixes, never through a shell.
#pragma once

#include <string>
#include <vector>

#include "corvella/CStr.h"

// The library's own key under HKEY_LOCAL_MACHINE, where its machine-wide settings live.
inline constexpr char kSharedSettingsKey[] = "Software/Corvella/Shared";

struct HandOffSetting {
  const char* variable;   // environment variable
  const char* valueName;  // value under HKEY_LOCAL_MACHINE "Software/Corvella/Shared"
};

// The help viewer: CORVELLA_HELP_VIEWER, value "HelpViewer"; default corvella-help in the
// library's own folder, then on PATH.
inline constexpr HandOffSetting kHelpViewerSetting{"CORVELLA_HELP_VIEWER", "HelpViewer"};
// The browser opener: CORVELLA_URL_OPENER, value "UrlOpener"; default xdg-open on PATH.
inline constexpr HandOffSetting kUrlOpenerSetting{"CORVELLA_URL_OPENER", "UrlOpener"};
// The mail opener: CORVELLA_MAIL_OPENER, value "MailOpener"; default xdg-email on PATH. It is
// started with xdg-email's options and waited for (its exit status is the answer).
inline constexpr HandOffSetting kMailOpenerSetting{"CORVELLA_MAIL_OPENER", "MailOpener"};

// The configured program text (steps 1 and 2 above); empty when neither is set.
CStr ConfiguredProgram(const HandOffSetting& setting);

// The executable file to start: the configured program when one is set (and only that one, so
// that a desktop's choice is never silently replaced), else the first default that exists.
// Empty when that program is not an executable file.
CStr FindHandOffProgram(const HandOffSetting& setting, const std::vector<std::string>& defaults);

// Starts program (from FindHandOffProgram) with the one argument and returns at once, without
// waiting for it. False when program is empty or the program could not be started.
bool HandOff(const CStr& program, const char* argument);

// The desktop's side of starting a program when the user logs on: an entry NAME.desktop in the
// XDG autostart folder ($XDG_CONFIG_HOME/autostart, by default ~/.config/autostart).
#pragma once

#include <string>
#include <string_view>

// Full path of the running executable (from /proc/self/exe); empty when it cannot be read.
std::string RunningExecutablePath();

// The user's autostart folder ($XDG_CONFIG_HOME/autostart), without trailing slash; empty when
// there is no configuration folder (no HOME).
std::string AutostartFolder();

// The entry's file for a program name. Every character other than ASCII letters, digits, '-',
// '_' and '.' becomes '_', and so does a leading '.', so the name never leaves the folder nor
// hides the file. Empty when there is no configuration folder (no HOME).
std::string AutostartEntryPath(std::string_view name);

// One argument of an Exec line: in double quotes, with '"', '`', '$' and '\' escaped for the
// command line, then '\' and line breaks escaped for the file and '%' doubled.
std::string QuoteExecArgument(std::string_view argument);

// Writes (replacing) the entry that starts executable with the single option /booting; the
// file appears whole or not at all. False when it cannot be written.
bool WriteAutostartEntry(std::string_view name, const std::string& executable);
// Removes the entry; true when it is gone (or was never there).
bool RemoveAutostartEntry(std::string_view name);

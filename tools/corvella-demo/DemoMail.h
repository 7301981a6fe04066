// The demo's mail opener: instead of a mail program, the demo itself receives the diagnostics
// report's hand-off and shows what a mail program would get. The build puts a small script,
// corvella-demo-mail, beside the demo that starts it with kMailHandOffOption followed by the
// opener's arguments (a mail opener setting names a program, not a command line).
#pragma once

#include <QStringList>

// The first argument that makes the demo its own mail opener.
inline constexpr char kMailHandOffOption[] = "--mail-hand-off";

// Makes corvella-demo-mail this process's mail opener setting, unless the environment or the
// settings already name an opener. Does nothing when the script is not there.
void UseDemoMailOpener();

// Shows what the demo received as mail opener (the arguments after kMailHandOffOption, as
// xdg-email gets them) in a window and returns the opener's exit status: 0 once the window is
// closed.
int ShowMailHandOff(const QStringList& arguments);

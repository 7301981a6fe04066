// Handing work to another program (the help viewer, the desktop's browser opener) and leaving it
// running on its own.
#pragma once

#include <string>
#include <vector>

// The executable file program names: a name holding '/' as it stands, any other name looked up
// in the folders of $PATH (in order; "/usr/local/bin:/usr/bin:/bin" when PATH is unset). Empty
// when there is no such executable regular file, or for the empty name.
std::string FindExecutable(const std::string& program);

// Starts the executable at path with arguments as its argv[1...] (argv[0] is path), the
// process's environment, every signal at its default action and unblocked, and its own session,
// without any shell. Returns once the program has been started, without waiting for it to end;
// the program is not a child of this process, so nothing is left for the caller to reap and
// the caller's own child handling is never disturbed. False when the program could not be
// started (missing, not executable, no process could be made).
bool StartDetached(const std::string& path, const std::vector<std::string>& arguments);

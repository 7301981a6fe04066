// Handing work to another program (the help viewer, the desktop's browser and mail openers):
// either left running on its own, or waited for when its exit status is the answer.
#pragma once

#include <functional>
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

// What RunAndWait returns when there is no exit status to give.
inline constexpr int kProgramNotStarted = -1;     // missing, not executable, no process could be made
inline constexpr int kProgramStatusUnknown = -2;  // its status was taken by a product that reaps every
                                                  // child itself (or ignores SIGCHLD)
inline constexpr int kProgramKilled = -3;         // ended by a signal

// Starts the executable at path as StartDetached does (argv, default signals, own session, no
// shell), but as a child of this process, and waits for it to end. While it runs, whileWaiting
// (when given) is called about every 10 ms, so that the caller can keep its windows answering.
// Returns the program's exit code (0 to 255), or one of the three codes above. Only
// the started child is waited for: the caller's other children are left alone.
int RunAndWait(const std::string& path, const std::vector<std::string>& arguments,
               const std::function<void()>& whileWaiting);

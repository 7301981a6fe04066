// Starting helper programs from tests: posix_spawn with an argument vector (never a shell), so
// that it is safe from a process that runs a QApplication and threads. RunForked runs a piece
// of the test itself in a copy of the test process, for what only a copy can show (state
// inherited across fork, resource limits that must not hit the test runner).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

extern char** environ;

// Starts argv[0] with the process's environment plus the NAME=VALUE entries of extra (which
// replace variables of the same name). With output non-null the program's standard output
// becomes a pipe whose reading end is stored there; with input non-null its standard input
// becomes a pipe whose writing end is stored there; with folder non-null the program starts in
// that working folder. -1 when the program cannot be started.
inline pid_t StartProgram(std::vector<std::string> argv, const std::vector<std::string>& extra, int* output,
                          const char* errorFile = nullptr, int* input = nullptr, const char* folder = nullptr) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const std::string& e : extra) replaced |= text.compare(0, e.find('=') + 1, e, 0, e.find('=') + 1) == 0;
    if (!replaced) environment.push_back(text);
  }
  environment.insert(environment.end(), extra.begin(), extra.end());
  std::vector<char*> args;
  std::vector<char*> envp;
  for (std::string& arg : argv) args.push_back(arg.data());
  for (std::string& entry : environment) envp.push_back(entry.data());
  args.push_back(nullptr);
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeFds[2] = {-1, -1};
  if (output != nullptr) {
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  }
  int inputFds[2] = {-1, -1};
  if (input != nullptr) {
    if (pipe2(inputFds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, inputFds[0], STDIN_FILENO);
  }
  if (errorFile != nullptr)
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (folder != nullptr) posix_spawn_file_actions_addchdir_np(&actions, folder);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (output != nullptr) {
    close(pipeFds[1]);
    *output = pipeFds[0];
  }
  if (input != nullptr) {
    close(inputFds[0]);
    *input = inputFds[1];
  }
  return pid;
}

// The exit code, or 128 + the signal that ended the program; -1 when it cannot be waited for.
inline int WaitExitCode(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs count programs, the i-th started by start(i) (its pid, or -1 when it cannot start),
// with at most atOnce of them running at a time; each ending one makes room for the next.
// Returns how many could not be started or ended other than with exit code 0.
inline int RunProgramsAtOnce(int count, std::size_t atOnce, const std::function<pid_t(int)>& start) {
  std::size_t running = 0;
  int failed = 0;
  auto waitForOne = [&] {
    int status = 0;
    if (::waitpid(-1, &status, 0) > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) ++failed;
    --running;
  };
  for (int i = 0; i < count; ++i) {
    if (running == atOnce) waitForOne();
    if (start(i) > 0) ++running;
    else ++failed;
  }
  while (running > 0) waitForOne();
  return failed;
}

// Everything a pipe delivers until its writer closes it; the descriptor is closed.
inline std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return text;
}

// One line from a pipe, without its line break: what arrives before the break, the writer's end
// or a wait of timeoutMs for the next byte, whichever comes first.
inline std::string ReadLine(int fd, int timeoutMs) {
  pollfd ready{fd, POLLIN, 0};
  std::string line;
  char c = 0;
  while (poll(&ready, 1, timeoutMs) > 0 && read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// Runs body in a child made by makeChild (fork unless told otherwise) and collects what body
// writes to the descriptor it is given into *output. The child ends with body's result as its
// exit code (97 when body throws), without running the test process's exit handlers. Returns the exit code as
// WaitExitCode does; -1 when no child could be made.
inline int RunForked(const std::function<int(int output)>& body, std::string* output,
                     pid_t (*makeChild)() = ::fork) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = makeChild();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return -1;
  }
  if (pid == 0) {
    close(pipeFds[0]);
    // Whatever happens, the child never returns into the test runner's copy.
    int code = 97;
    try {
      code = body(pipeFds[1]);
    } catch (...) {
    }
    _exit(code);
  }
  close(pipeFds[1]);
  const std::string text = ReadToEnd(pipeFds[0]);
  if (output != nullptr) *output = text;
  return WaitExitCode(pid);
}

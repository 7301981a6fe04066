// Starting helper programs from tests: posix_spawn with an argument vector (never a shell), so
// that it is safe from a process that runs a QApplication and threads.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

// Starts argv[0] with the process's environment plus the NAME=VALUE entries of extra (which
// replace variables of the same name). With output non-null the program's standard output
// becomes a pipe whose reading end is stored there. -1 when the program cannot be started.
inline pid_t StartProgram(std::vector<std::string> argv, const std::vector<std::string>& extra, int* output,
                          const char* errorFile = nullptr) {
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
  if (errorFile != nullptr)
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (output != nullptr) {
    close(pipeFds[1]);
    *output = pipeFds[0];
  }
  return pid;
}

// The exit code, or 128 + the signal that ended the program; -1 when it cannot be waited for.
inline int WaitExitCode(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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

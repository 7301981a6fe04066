// An X server of the test's own (Xvfb, display number of its choosing) while the object lives,
// for what exists only on an X server: the primary selection, the accessibility bridge.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <string>

#include "support/ChildProcess.h"

class PrivateXServer {
 public:
  static constexpr const char* kProgram = "/usr/bin/Xvfb";

  // screen: the size and depth of its one screen, as Xvfb takes it ("WIDTHxHEIGHTxDEPTH").
  explicit PrivateXServer(const std::string& screen = "640x480x24") {
    int output = -1;
    // Without -noreset the server resets whenever its last client leaves, and a program that
    // connects again at that moment (a new application object) is turned away.
    m_pid = StartProgram({kProgram, "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", screen},
                         {}, &output, "/dev/null");
    if (m_pid <= 0) return;
    const std::string number = ReadLine(output, 10000);
    close(output);
    if (!number.empty()) m_display = ":" + number;
  }
  ~PrivateXServer() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    WaitExitCode(m_pid);
  }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // ":N"; empty when the server did not start.
  const std::string& Display() const { return m_display; }

 private:
  pid_t m_pid = -1;
  std::string m_display;
};

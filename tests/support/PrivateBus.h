// A message bus of the test's own (dbus-daemon with the session bus's configuration) while the
// object lives, so that tests that talk D-Bus never reach the desktop's or the system's bus.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <string>

#include "support/ChildProcess.h"

class PrivateBus {
 public:
  static constexpr const char* kDaemon = "/usr/bin/dbus-daemon";

  static bool Available() { return access(kDaemon, X_OK) == 0; }

  PrivateBus() {
    int output = -1;
    m_pid = StartProgram({kDaemon, "--session", "--nofork", "--print-address=1"}, {}, &output, "/dev/null");
    if (m_pid <= 0) return;
    m_address = ReadLine(output, 10000);
    close(output);
  }
  ~PrivateBus() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    WaitExitCode(m_pid);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // The address clients connect to; empty when the daemon did not start.
  const std::string& Address() const { return m_address; }

 private:
  pid_t m_pid = -1;
  std::string m_address;
};

// A desktop session's accessibility plumbing of the test's own while the object lives: a session
// bus (dbus-daemon) and at-spi2-core's bus launcher on it, which starts the accessibility bus and
// its registry. The launcher keeps its bus in a runtime folder of its own, so that tests running
// side by side never share one.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/PrivateBus.h"

class PrivateAccessibilityBus {
 public:
  static constexpr const char* kLauncher = "/usr/libexec/at-spi-bus-launcher";

  // Whether the programs are installed; the reason to skip otherwise.
  static bool Available() { return PrivateBus::Available() && access(kLauncher, X_OK) == 0; }

  // display: the X server the launcher announces the bus on (":N").
  explicit PrivateAccessibilityBus(const std::string& display) {
    char folder[] = "/tmp/corvella-a11y-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    m_runtime = folder;
    if (m_bus.Address().empty()) return;
    m_sessionAddress = m_bus.Address();
    // On an X display the launcher would also publish the bus on the root window, which Qt 6.4
    // takes up before its bridge listens, so that the bridge never comes up; a Wayland session
    // is announced on the session bus only, the way a client of the status interface waits for.
    std::vector<std::string> environment = Environment(display);
    environment.push_back("WAYLAND_DISPLAY=corvella-no-compositor");
    m_launcherPid = StartProgram({kLauncher, "--launch-immediately"}, environment, nullptr, "/dev/null");
  }
  ~PrivateAccessibilityBus() {
    // The launcher takes the accessibility bus and its registry with it; the session bus goes
    // after it.
    if (m_launcherPid > 0) {
      kill(m_launcherPid, SIGTERM);
      WaitExitCode(m_launcherPid);
    }
    std::error_code ignored;
    if (!m_runtime.empty()) std::filesystem::remove_all(m_runtime, ignored);
  }
  PrivateAccessibilityBus(const PrivateAccessibilityBus&) = delete;
  PrivateAccessibilityBus& operator=(const PrivateAccessibilityBus&) = delete;

  // Whether the session bus runs and the launcher was started (it claims its name on the bus
  // on its own time: clients wait for the name).
  bool Started() const { return m_launcherPid > 0; }
  // What a program of this session needs in its environment: the session bus, the runtime
  // folder and the display.
  std::vector<std::string> Environment(const std::string& display) const {
    return {"DBUS_SESSION_BUS_ADDRESS=" + m_sessionAddress, "XDG_RUNTIME_DIR=" + m_runtime, "DISPLAY=" + display};
  }

 private:
  PrivateBus m_bus;
  std::string m_runtime;
  std::string m_sessionAddress;
  pid_t m_launcherPid = -1;
};

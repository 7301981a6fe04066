// A Wayland compositor of the test's own while the object lives: weston on its headless
// backend, its socket in a private runtime folder, for what exists only on Wayland.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/ChildProcess.h"

class PrivateWaylandCompositor {
 public:
  static constexpr const char* kProgram = "/usr/bin/weston";
  static constexpr const char* kSocket = "corvella-test";

  PrivateWaylandCompositor() {
    char pattern[] = "/tmp/corvella-wayland-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    m_runtime = pattern;
    // The kiosk shell starts no helper clients of its own (panel, on-screen keyboard).
    m_pid = StartProgram({kProgram, "--backend=headless-backend.so", std::string("--socket=") + kSocket,
                          "--shell=kiosk-shell.so", "--no-config", "--idle-time=0"},
                         {"XDG_RUNTIME_DIR=" + m_runtime}, nullptr, "/dev/null");
    if (m_pid <= 0) return;
    // The socket is made before the compositor serves it; a client that connects early waits.
    const std::string socket = SocketPath();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    struct stat info {};
    while (stat(socket.c_str(), &info) != 0) {
      if (std::chrono::steady_clock::now() > deadline) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_ready = true;
  }
  ~PrivateWaylandCompositor() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      WaitExitCode(m_pid);
    }
    std::error_code ignored;
    if (!m_runtime.empty()) std::filesystem::remove_all(m_runtime, ignored);
  }
  PrivateWaylandCompositor(const PrivateWaylandCompositor&) = delete;
  PrivateWaylandCompositor& operator=(const PrivateWaylandCompositor&) = delete;

  bool Ready() const { return m_ready; }
  // The compositor's socket by its full path, which a client may take as WAYLAND_DISPLAY
  // whatever its own runtime folder.
  std::string SocketPath() const { return m_runtime + "/" + kSocket; }

 private:
  pid_t m_pid = -1;
  std::string m_runtime;
  bool m_ready = false;
};

#include "platform/DetachedProcess.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

class SpawnAttributes {
 public:
  SpawnAttributes() : m_valid(posix_spawnattr_init(&m_attributes) == 0) {}
  ~SpawnAttributes() {
    if (m_valid) posix_spawnattr_destroy(&m_attributes);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  // The started program must not inherit what the product did to its own signals (an ignored
  // SIGCHLD or SIGPIPE would break a script such as xdg-open), nor belong to the product's
  // session, so that closing the product's terminal does not take the help window with it.
  bool PrepareForOwnSession() {
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    return m_valid && posix_spawnattr_setsigdefault(&m_attributes, &all) == 0 &&
           posix_spawnattr_setsigmask(&m_attributes, &none) == 0 &&
           posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                                       POSIX_SPAWN_SETSID) == 0;
  }

  const posix_spawnattr_t* Get() const { return &m_attributes; }

 private:
  posix_spawnattr_t m_attributes;
  bool m_valid;
};

// The argument vector of a start: path as argv[0], then the arguments, null-terminated. Made
// before any fork, since after it only async-signal-safe calls may run.
class SpawnArguments {
 public:
  SpawnArguments(const std::string& path, const std::vector<std::string>& arguments) {
    m_words.reserve(arguments.size() + 1);
    m_words.push_back(path);
    m_words.insert(m_words.end(), arguments.begin(), arguments.end());
    m_argv.reserve(m_words.size() + 1);
    for (std::string& word : m_words) m_argv.push_back(word.data());
    m_argv.push_back(nullptr);
  }
  SpawnArguments(const SpawnArguments&) = delete;
  SpawnArguments& operator=(const SpawnArguments&) = delete;

  char* const* Get() const { return m_argv.data(); }

 private:
  std::vector<std::string> m_words;
  std::vector<char*> m_argv;
};

// A file descriptor that becomes readable when a process ends (Linux 5.3 and later), so that the
// wait wakes at once instead of at the next tick; -1 where the kernel has none.
class CProcessFd {
 public:
  explicit CProcessFd(pid_t pid) : m_fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
  ~CProcessFd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CProcessFd(const CProcessFd&) = delete;
  CProcessFd& operator=(const CProcessFd&) = delete;

  // Waits at most milliseconds for the process to end (the whole time without a descriptor).
  void WaitAtMost(int milliseconds) const {
    if (m_fd < 0) {
      ::poll(nullptr, 0, milliseconds);
      return;
    }
    pollfd entry{m_fd, POLLIN, 0};
    ::poll(&entry, 1, milliseconds);
  }

 private:
  int m_fd;
};

constexpr int kWaitTickMs = 10;

}  // namespace

std::string FindExecutable(const std::string& program) {
  if (program.empty()) return std::string();
  if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? program : std::string();
  const char* variable = std::getenv("PATH");
  const std::string folders = variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    // An empty or relative entry means a folder relative to wherever the product happens to
    // run, which is no place to pick up a program from.
    if (!folder.empty() && folder[0] == '/') {
      const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + program;
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::string();
}

bool StartDetached(const std::string& path, const std::vector<std::string>& arguments) {
  if (path.empty()) return false;
  // Everything the intermediate process touches is made before the fork: after it, in a copy of
  // a process with other threads, only posix_spawn and _exit are safe to call.
  const SpawnArguments argv(path, arguments);
  SpawnAttributes attributes;
  if (!attributes.PrepareForOwnSession()) return false;

  // Double start: the intermediate process starts the program and ends at once, so the program
  // is handed to the system's reaper and never becomes this process's zombie. Waiting for the
  // intermediate by its own id leaves every other child, and the product's SIGCHLD handling,
  // alone.
  const pid_t intermediate = fork();
  if (intermediate < 0) return false;
  if (intermediate == 0) {
    pid_t started = 0;
    const int failure = posix_spawn(&started, argv.Get()[0], nullptr, attributes.Get(), argv.Get(), environ);
    _exit(failure == 0 ? 0 : 127);
  }
  int status = 0;
  pid_t waited = 0;
  do {
    waited = waitpid(intermediate, &status, 0);
  } while (waited < 0 && errno == EINTR);
  // ECHILD: the product reaps its children itself (a SIGCHLD handler waiting for any child, or
  // SIGCHLD ignored) and took the intermediate's status; whether the start worked is unknown.
  if (waited < 0) return errno == ECHILD;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int RunAndWait(const std::string& path, const std::vector<std::string>& arguments,
               const std::function<void()>& whileWaiting) {
  if (path.empty()) return kProgramNotStarted;
  const SpawnArguments argv(path, arguments);
  SpawnAttributes attributes;
  if (!attributes.PrepareForOwnSession()) return kProgramNotStarted;
  pid_t child = 0;
  if (posix_spawn(&child, argv.Get()[0], nullptr, attributes.Get(), argv.Get(), environ) != 0)
    return kProgramNotStarted;
  const CProcessFd ended(child);
  int status = 0;
  for (;;) {
    const pid_t waited = waitpid(child, &status, WNOHANG);
    if (waited == child) break;
    if (waited < 0 && errno == EINTR) continue;
    if (waited < 0) return kProgramStatusUnknown;
    if (whileWaiting) whileWaiting();
    ended.WaitAtMost(kWaitTickMs);
  }
  if (!WIFEXITED(status)) return kProgramKilled;
  return WEXITSTATUS(status);
}

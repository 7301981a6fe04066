// A stand-in for a program the library starts on its own (the help viewer, the browser opener):
// a small script that records the arguments it was started with and its process id, and that
// can be held running until the test lets it go.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class StandInProgram {
 public:
  // Writes the script as folder/name (the folder must exist).
  StandInProgram(const std::string& folder, const std::string& name = "stand-in") : m_path(folder + "/" + name) {
    // The arguments go out NUL-separated, so that spaces, quotes and line feeds come back as
    // they were; the file appears complete or not at all.
    std::ofstream script(m_path);
    script << "#!/bin/sh\n"
              // Tools by their full path: a test may point PATH elsewhere.
              "for argument in \"$@\"; do printf '%s\\0' \"$argument\"; done > \"$0.args.part\"\n"
              "echo $$ > \"$0.pid\"\n"
              "/bin/mv \"$0.args.part\" \"$0.args\"\n"
              "n=0\n"
              "while [ -e \"$0.hold\" ] && [ $n -lt 600 ]; do /bin/sleep 0.05; n=$((n + 1)); done\n";
    script.close();
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all);
  }

  const std::string& Path() const { return m_path; }

  // The next start keeps running until Release (at most 30 seconds).
  void Hold() { std::ofstream(m_path + ".hold").put('\n'); }
  void Release() {
    std::error_code ignored;
    std::filesystem::remove(m_path + ".hold", ignored);
  }

  // True once a start has recorded its arguments.
  bool Started() const { return std::filesystem::exists(m_path + ".args"); }

  // The arguments of the start (argv[1] onwards), waiting up to ten seconds for them; nothing
  // when no start recorded any.
  std::optional<std::vector<std::string>> WaitForArguments() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Started()) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(m_path + ".args", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
      arguments.push_back(bytes.substr(start, end - start));
    return arguments;
  }

  // The process id the started stand-in reported; -1 before a start.
  pid_t Pid() const {
    std::ifstream in(m_path + ".pid");
    long pid = -1;
    in >> pid;
    return static_cast<pid_t>(pid);
  }

  // True while that process runs (a process that has ended but was not reaped yet does not).
  bool IsRunning() const {
    const pid_t pid = Pid();
    if (pid <= 0) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z' &&
           line[close + 2] != 'X';
  }

 private:
  std::string m_path;
};

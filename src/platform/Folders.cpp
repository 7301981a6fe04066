/*
 * Finds the user's home, config and data folders, reads entries from user-dirs.dirs and creates
 * chains of folders. The environment is asked first; config and data then fall back to fixed
 * places under the home folder, which itself falls back to the password database. UserDirsEntry
 * locates its file through UserConfigFolder and hands the text to ParseUserDirsEntry, which works
 * on strings alone. An empty string means no folder was found, so test for it before appending a
 * name.
 */
#include "platform/Folders.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

// The XDG base directory rules count a relative value as invalid, so it is ignored like an unset one.
std::string AbsoluteEnvironmentFolder(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeSubfolder(const char* relative) {
  const std::string home = UserHomeFolder();
  return home.empty() ? std::string() : home + relative;
}

}  // namespace

std::string UserHomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  // The entry's strings lie in buffer, so pw_dir must be copied into the returned string before
  // this function ends.
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr && found->pw_dir != nullptr)
    return found->pw_dir;
  return std::string();
}

std::string UserConfigFolder() {
  std::string folder = AbsoluteEnvironmentFolder("XDG_CONFIG_HOME");
  return folder.empty() ? HomeSubfolder("/.config") : folder;
}

std::string UserDataFolder() {
  std::string folder = AbsoluteEnvironmentFolder("XDG_DATA_HOME");
  return folder.empty() ? HomeSubfolder("/.local/share") : folder;
}

std::string ParseUserDirsEntry(const std::string& text, const std::string& name, const std::string& home) {
  const std::string key = "XDG_" + name + "_DIR";
  std::string result;
  std::istringstream lines(text);
  std::string line;
  // Read the way the desktop's own readers do: every line that names the entry replaces what
  // an earlier one said; a line of any other form is skipped.
  while (std::getline(lines, line)) {
    std::string_view rest(line);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (rest.substr(0, key.size()) != key) continue;
    rest.remove_prefix(key.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    // Also turns away a longer name that merely begins with key.
    if (rest.empty() || rest.front() != '=') continue;
    rest.remove_prefix(1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (rest.empty() || rest.front() != '"') continue;
    rest.remove_prefix(1);

    std::string folder;
    if (rest.substr(0, 5) == "$HOME") {
      rest.remove_prefix(5);
      if (home.empty()) continue;
      folder = home;
      // $HOME must be a whole component: with home "/home/u", "$HOME/Music/" gives
      // "/home/u/Music", but "$HOMEX/Music" is skipped.
      if (!rest.empty() && rest.front() != '/' && rest.front() != '"') continue;
    } else if (rest.empty() || rest.front() != '/') {
      continue;
    }
    bool closed = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '"') {
        closed = true;
        break;
      }
      // A backslash makes the next character literal, so \" does not end the value.
      if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
      folder += rest[i];
    }
    // An unclosed value leaves the result of an earlier valid line in place.
    if (!closed) continue;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    result = folder;
  }
  return result;
}

std::string UserDirsEntry(const std::string& name) {
  const std::string config = UserConfigFolder();
  if (config.empty()) return std::string();
  std::ifstream file(config + "/user-dirs.dirs");
  if (!file) return std::string();
  std::ostringstream text;
  text << file.rdbuf();
  return ParseUserDirsEntry(text.str(), name, UserHomeFolder());
}

// Creates missing parents first by recursion: for "/a/b/c" it goes up until a folder exists, then
// makes each level on the way back.
bool MakeFolders(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), mode)) return false;
  // EEXIST counts as success because another process may create the folder after the stat, and
  // because "a/b/" already made "a/b" as its parent.
  return mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

/*
 * Creates and removes the desktop entry that starts a program at logon. AutostartEntryPath turns
 * the program name into a file path, which writing and removing share, so both must be given the
 * same name to reach the same entry. WriteAutostartEntry builds the text with the escaping
 * helpers, writes it to a temporary file beside the target and renames that over the entry. On a
 * failure before the rename, TemporaryFile's destructor clears the temporary file away.
 */
#include "platform/AutostartEntry.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/Folders.h"

namespace {

// Closes a descriptor and removes a temporary file unless told the file was kept.
class TemporaryFile {
 public:
  TemporaryFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
  ~TemporaryFile() {
    if (m_fd >= 0) close(m_fd);
    if (!m_kept) unlink(m_path.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int Fd() const { return m_fd; }
  bool CloseDescriptor() {
    const int fd = m_fd;
    // Forgotten before closing, so the destructor cannot close the same number a second time, even
    // when close fails.
    m_fd = -1;
    return close(fd) == 0;
  }
  void Keep() { m_kept = true; }

 private:
  int m_fd;
  std::string m_path;
  bool m_kept = false;
};

// Escapes of the desktop entry format for string values.
std::string EscapeValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure too; otherwise the loop could repeat without progress.
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::string RunningExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::string();
    // readlink cuts a long path without an error, so a result that fills the buffer may be
    // incomplete. Only a shorter one is accepted; otherwise the buffer doubles from 4096 up to
    // 65536 bytes before giving up.
    if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(length));
    if (buffer.size() >= 65536) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

std::string AutostartFolder() {
  const std::string config = UserConfigFolder();
  return config.empty() ? std::string() : config + "/autostart";
}

std::string AutostartEntryPath(std::string_view name) {
  const std::string folder = AutostartFolder();
  if (folder.empty()) return std::string();
  std::string file;
  // Works on at most 200 bytes, which leaves room for the suffixes in a file name. ".my app"
  // becomes "_my_app.desktop", and a two-byte UTF-8 character becomes two underscores.
  for (char c : name.substr(0, 200)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || (c == '.' && !file.empty());
    file.push_back(plain ? c : '_');
  }
  if (file.empty()) file.push_back('_');
  return folder + "/" + file + ".desktop";
}

std::string QuoteExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  // The order matters: the file's escaping must also double the backslashes added for the command
  // line. The argument a$b 50% is first quoted as "a\$b 50%", then escaped to "a\\$b 50%", and
  // finally becomes "a\\$b 50%%".
  std::string out;
  for (char c : EscapeValue(quoted)) {
    if (c == '%') out.push_back('%');
    out.push_back(c);
  }
  return out;
}

bool WriteAutostartEntry(std::string_view name, const std::string& executable) {
  const std::string path = AutostartEntryPath(name);
  if (path.empty() || executable.empty()) return false;
  if (!MakeFolders(path.substr(0, path.find_last_of('/')), 0700)) return false;
  // The same folder keeps the later rename within one file system, where it replaces an old entry
  // in one step. mkostemp puts the real name into pattern.
  std::string pattern = path + ".XXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  TemporaryFile file(fd, pattern);
  const std::string text = "[Desktop Entry]\nType=Application\nName=" + EscapeValue(name) +
                           "\nExec=" + QuoteExecArgument(executable) + " /booting\nX-GNOME-Autostart-enabled=true\n";
  // mkostemp creates the file for its owner only, hence the wider mode. The data is synced and the
  // close checked before the rename, so an incomplete file does not replace an existing entry.
  if (!WriteAll(file.Fd(), text) || fchmod(file.Fd(), 0644) != 0 || fsync(file.Fd()) != 0 || !file.CloseDescriptor())
    return false;
  if (rename(pattern.c_str(), path.c_str()) != 0) return false;
  // The temporary name no longer exists after the rename, so the destructor must not unlink it.
  file.Keep();
  return true;
}

bool RemoveAutostartEntry(std::string_view name) {
  const std::string path = AutostartEntryPath(name);
  if (path.empty()) return false;
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

// corvella-reg: the registry from the command line.
//
//   corvella-reg query KEY [NAME]           the key's values and subkeys, or one value
//   corvella-reg add KEY NAME TYPE DATA     writes a value (creating the key)
//   corvella-reg delete KEY [NAME]          deletes the key with everything below it, or a value
//   corvella-reg export KEY [FILE]          the key as a registry file: to FILE as the registry
//                                           editor saves it (UTF-16 LE), else UTF-8 text on stdout
//   corvella-reg import FILE                applies a registry file ("-": standard input)
//
// KEY is ROOT\Path or ROOT/Path (ROOT: HKEY_CURRENT_USER or HKCU, HKEY_LOCAL_MACHINE or HKLM,
// ...). An empty NAME ("") is the key's default value. Exit code 0 on success, 1 with a message
// on standard error otherwise.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "corvella/Registry.h"
#include "foundation/RegistryExportFile.h"
#include "foundation/RegistryImport.h"
#include "foundation/RegistryInternal.h"

namespace {

// Runs one registry command per process: main counts the arguments, turns the key text into a Key
// and hands it to the function for that command, whose return value becomes the exit code. Import
// goes its own way, since its argument names a file whose content supplies the keys. Failures pass
// through Fail, often with Reason adding the registry library's own explanation. Throughout, a
// null value name means that none was given, while an empty one means the default value, so the
// two must not be merged.
constexpr const char* kUsage =
    "usage: corvella-reg query KEY [NAME]\n"
    "       corvella-reg add KEY NAME TYPE DATA\n"
    "       corvella-reg delete KEY [NAME]\n"
    "       corvella-reg export KEY [FILE]\n"
    "       corvella-reg import FILE\n"
    "KEY is ROOT\\Path or ROOT/Path, ROOT one of HKEY_CLASSES_ROOT (HKCR), HKEY_CURRENT_USER (HKCU),\n"
    "HKEY_LOCAL_MACHINE (HKLM), HKEY_USERS (HKU), HKEY_CURRENT_CONFIG (HKCC), HKEY_DYN_DATA.\n"
    "An empty NAME (\"\") is the default value. TYPE is REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ\n"
    "(DATA: texts separated by \\0), REG_DWORD (DATA: decimal or 0x hex) or REG_BINARY (DATA:\n"
    "hex pairs separated by commas, as in .reg files: 01,ab,ff).\n"
    "export writes FILE as the registry editor saves it (UTF-16 LE with a byte order mark, CR LF),\n"
    "and UTF-8 text to standard output without FILE. import reads a regular file or standard input\n"
    "(\"-\") of at most 64 MiB, in UTF-16 LE, UTF-8 or (REGEDIT4) Windows-1252.\n";

// Returns the exit code 1 so that a caller can print and leave in one step with "return
// Fail(...)".
int Fail(const std::string& message) {
  std::cerr << "corvella-reg: " << message << "\n";
  return 1;
}

// Gives ": text" ready to append to a message, or nothing when the library reports no reason. It
// reads the library's last error, so call it right after the call that failed, before another
// registry call.
std::string Reason() {
  const CStr reason = RegistryLastError();
  return reason.IsEmpty() ? std::string() : ": " + std::string(reason);
}

// The path stays as the user typed it, without its root, and goes to the registry calls; display
// holds the normalised form. An empty path stands for the root itself.
struct Key {
  HKEY root = nullptr;
  std::string path;
  std::string display;  // ROOT\Native\Path, for messages
};

// Splits at the first backslash or slash: "HKCU/Software/App" gives the root "HKCU" and the path
// "Software/App". Without a separator the whole text is the root name and the path is empty. On
// false only root has been set, to null, so path and display must not be used.
bool ParseKey(const std::string& text, Key* key) {
  const std::size_t separator = text.find_first_of("\\/");
  key->root = RegistryRootFromName(text.substr(0, separator).c_str());
  if (key->root == nullptr) return false;
  key->path = separator == std::string::npos ? std::string() : text.substr(separator + 1);
  const CStr native = RegistryNormalizePath(key->path.c_str());
  key->display = std::string(RegistryRootName(key->root));
  if (!native.IsEmpty()) key->display += "\\" + std::string(native);
  return true;
}

// Accepts 0 to 4294967295. The first character is checked because strtoull itself skips leading
// spaces and takes a sign, turning "-1" into a huge number.
bool ParseDword(const std::string& text, std::uint32_t* value) {
  if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
  // Base 16 needs at least one character after the prefix: "0x10" gives 16, while a bare "0x" is
  // read as decimal, stops at the x and is refused. Naming base 10 otherwise keeps "010" at 10
  // instead of octal 8.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  errno = 0;
  char* end = nullptr;
  const unsigned long long number = std::strtoull(text.c_str(), &end, hex ? 16 : 10);
  // errno catches numbers beyond 64 bits, which is why it is cleared before the call; the end
  // pointer catches trailing text such as "12a"; the last test catches 4294967296 and above.
  if (errno != 0 || *end != '\0' || number > UINT32_MAX) return false;
  *value = static_cast<std::uint32_t>(number);
  return true;
}

// Closes a file descriptor when it goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) close(m_fd);
  }
  // Not copyable, since two owners would close the same descriptor number twice.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

// Reads a regular file, or standard input for "-", of at most kMaxRegistryFileBytes. False
// with the reason in *error otherwise: a folder, device or pipe given by name is refused before
// anything is read (a pipe is opened without waiting for a writer), and reading stops at the
// limit whatever standard input is.
bool ReadAll(const std::string& file, std::string* text, std::string* error) {
  const bool standardInput = file == "-";
  // Standard input is not owned here: the holder gets -1 and closes nothing. O_NOCTTY keeps a
  // terminal given by name from becoming the process's controlling terminal.
  const FileDescriptor opened(standardInput ? -1 : open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  const int fd = standardInput ? STDIN_FILENO : opened.Get();
  if (fd < 0) {
    *error = "cannot be read: " + std::string(std::strerror(errno));
    return false;
  }
  if (!standardInput) {
    struct stat status {};
    // Checks the opened descriptor rather than the name, so the file tested is the file read even
    // if the name is pointed elsewhere in between.
    if (fstat(fd, &status) != 0) {
      *error = "cannot be read: " + std::string(std::strerror(errno));
      return false;
    }
    if (!S_ISREG(status.st_mode)) {
      *error = S_ISDIR(status.st_mode) ? "is a folder, not a registry file" : "is not a regular file";
      return false;
    }
    // Non-blocking mode was needed only for opening; the reads below expect ordinary blocking
    // behaviour.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count == 0) return true;
    if (count < 0) {
      // A signal interrupted the read before any data came, so it is simply tried again.
      if (errno == EINTR) continue;
      *error = "cannot be read: " + std::string(std::strerror(errno));
      return false;
    }
    // Tested before appending, so the text never grows past the limit; a file of exactly the limit
    // still passes. The sum counts what *text already holds, so callers pass it empty. After a
    // failure it may hold a partial file.
    if (text->size() + static_cast<std::size_t>(count) > kMaxRegistryFileBytes) {
      *error = "is larger than 64 MiB, the most a registry file may hold";
      return false;
    }
    text->append(buffer, static_cast<std::size_t>(count));
  }
}

// With a name it prints that one value, without one the key's values and then its direct subkeys.
// The lookup has three outcomes: negative for a failure, zero for a missing key, otherwise
// present.
int Query(const Key& key, const char* name) {
  const int exists = RegistryLookUpKey(key.root, key.path.c_str());
  if (exists < 0) return Fail(key.display + ": cannot be read" + Reason());
  if (exists == 0) return Fail(key.display + ": no such key");
  if (name != nullptr) {
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
    if (!RegistryReadValue(key.root, key.path.c_str(), name, &type, &data))
      return Fail(key.display + ": no value \"" + name + "\"" + Reason());
    // Shown as stored, whatever letter case the command line used.
    CStr stored(name);
    CStrList names;
    // When the names cannot be listed, the name is shown as typed, since the value itself was
    // already read.
    if (RegistryEnumValues(key.root, key.path.c_str(), &names) == 0)
      for (int i = 0; i < names.GetCount(); ++i)
        if (CompareNoCase(names.GetAt(i), name) == 0) stored = names.GetAt(i);
    std::cout << RegistryValueLine(stored, type, data) << "\n";
    return 0;
  }
  CStrList names;
  CStrList keys;
  // Both lists are fetched before anything is printed, so a failure here leaves standard output
  // empty.
  if (RegistryEnumValues(key.root, key.path.c_str(), &names) != 0 || RegistryEnumKeys(key.root, key.path.c_str(), &keys) != 0)
    return Fail(key.display + ": cannot be listed" + Reason());
  std::cout << "[" << key.display << "]\n";
  for (int i = 0; i < names.GetCount(); ++i) {
    const CStr value = names.GetAt(i);
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
    if (RegistryReadValue(key.root, key.path.c_str(), value, &type, &data))
      std::cout << RegistryValueLine(value, type, data) << "\n";
  }
  for (int i = 0; i < keys.GetCount(); ++i) std::cout << "[" << key.display << "\\" << keys.GetAt(i) << "]\n";
  return 0;
}

// Builds the value's bytes completely before the single write, so an unknown type or malformed
// data changes nothing in the registry. Type names must match exactly, in capitals.
int Add(const Key& key, const char* name, const std::string& typeName, const std::string& text) {
  std::uint32_t type = 0;
  std::vector<unsigned char> data;
  if (typeName == "REG_SZ" || typeName == "REG_EXPAND_SZ") {
    type = typeName == "REG_SZ" ? REG_SZ : REG_EXPAND_SZ;
    data.assign(text.begin(), text.end());
    // The stored text includes its terminating zero: "abc" becomes 4 bytes and an empty text 1.
    data.push_back(0);
  } else if (typeName == "REG_MULTI_SZ") {
    type = REG_MULTI_SZ;
    std::size_t start = 0;
    while (start <= text.size()) {
      // The separator is the two typed characters backslash and 0, hence the step of 2 past it.
      // For a\0b the loop stores a, 0, b, 0, and the zero after the loop closes the list, 5 bytes
      // in all.
      std::size_t end = text.find("\\0", start);
      if (end == std::string::npos) end = text.size();
      data.insert(data.end(), text.begin() + static_cast<std::ptrdiff_t>(start), text.begin() + static_cast<std::ptrdiff_t>(end));
      data.push_back(0);
      start = end + 2;
    }
    data.push_back(0);
  } else if (typeName == "REG_DWORD") {
    std::uint32_t number = 0;
    if (!ParseDword(text, &number)) return Fail("REG_DWORD data must be a number from 0 to 4294967295 (or 0x hex): " + text);
    type = REG_DWORD;
    // Lowest byte first, whatever the machine's byte order: 258 becomes 2, 1, 0, 0.
    data = {static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8),
            static_cast<unsigned char>(number >> 16), static_cast<unsigned char>(number >> 24)};
  } else if (typeName == "REG_BINARY") {
    if (!ParseHexBytes(text, &data)) return Fail("REG_BINARY data must be hex pairs separated by commas: " + text);
    type = REG_BINARY;
  } else {
    return Fail("unknown type " + typeName + " (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD or REG_BINARY)");
  }
  if (RegistrySetValue(key.root, key.path.c_str(), name, type, data.data(), data.size()) != 0)
    return Fail(key.display + ": cannot write \"" + name + "\"" + Reason());
  return 0;
}

// A null name removes the whole key with its subkeys, an empty name only the default value.
// Existence is checked first so that a missing key or value gets its own message.
int Delete(const Key& key, const char* name) {
  if (!RegistryKeyExists(key.root, key.path.c_str())) return Fail(key.display + ": no such key");
  if (name == nullptr) {
    if (RegistryDeleteKey(key.root, key.path.c_str()) != 0) return Fail(key.display + ": cannot be deleted" + Reason());
    return 0;
  }
  if (!RegistryValueExists(key.root, key.path.c_str(), name)) return Fail(key.display + ": no value \"" + name + "\"");
  if (RegistryDeleteValue(key.root, key.path.c_str(), name) != 0)
    return Fail(key.display + ": cannot delete \"" + name + "\"" + Reason());
  return 0;
}

int Export(const Key& key, const char* file) {
  try {
    // The text is made before the output file is opened, so asking for a missing key does not
    // empty an existing file. An empty text means that the key does not exist.
    const std::string text = RegistryExportFileText(key.root, key.path.c_str());
    if (text.empty()) return Fail(key.display + ": no such key");
    if (file == nullptr || std::strcmp(file, "-") == 0) {
      std::cout << text;
      std::cout.flush();
      return std::cout.good() ? 0 : Fail("cannot write to standard output");
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << RegistryFileBytes(text);
    // Closing writes out what is still buffered, so the check comes after it; a full disk might
    // otherwise go unnoticed.
    out.close();
    if (!out) return Fail(std::string(file) + ": cannot be written");
    return 0;
  } catch (const std::bad_alloc&) {
    return Fail(key.display + ": out of memory");
  }
}

int Import(const std::string& file) {
  try {
    std::string text;
    std::string error;
    if (!ReadAll(file, &text, &error)) return Fail((file == "-" ? "standard input" : file) + " " + error);
    std::vector<RegImportKey> keys;
    // The whole text is parsed before the first write, so a syntax error leaves the registry
    // untouched. A failure in WriteRegistryKeys comes later, which is why its message does not
    // promise that.
    if (!ParseRegistryText(text, &keys, &error)) return Fail(file + ": " + error + "; nothing was imported");
    if (!WriteRegistryKeys(keys, &error)) return Fail(file + ": " + error);
    return 0;
  } catch (const std::bad_alloc&) {
    return Fail(file + ": out of memory");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    std::cout << kUsage;
    return 0;
  }
  if (args.empty()) {
    std::cerr << kUsage;
    return 1;
  }
  const std::string& command = args[0];
  // Counts the arguments after the command: "add KEY NAME REG_DWORD 5" gives 4.
  const std::size_t count = args.size() - 1;
  auto wrongCount = [&] {
    std::cerr << "corvella-reg: wrong number of arguments for " << command << "\n" << kUsage;
    return 1;
  };
  // Handled before the key is parsed, because a file name would be refused for lacking a root.
  if (command == "import") return count == 1 ? Import(args[1]) : wrongCount();

  const bool known = command == "query" || command == "add" || command == "delete" || command == "export";
  if (!known) {
    std::cerr << "corvella-reg: unknown command " << command << "\n" << kUsage;
    return 1;
  }
  if (count < 1) return wrongCount();
  Key key;
  if (!ParseKey(args[1], &key))
    return Fail(args[1] + ": a key must start with a root such as HKEY_CURRENT_USER or HKCU");
  // Points into args, which lives until main returns. It is null only when the argument is absent;
  // an empty argument gives a pointer to an empty text.
  const char* third = count >= 2 ? args[2].c_str() : nullptr;
  if (command == "query") return count <= 2 ? Query(key, third) : wrongCount();
  if (command == "delete") return count <= 2 ? Delete(key, third) : wrongCount();
  if (command == "export") return count <= 2 ? Export(key, third) : wrongCount();
  // Only "add" is left here, and the count of 4 guarantees that third is not null and that args[3]
  // and args[4] exist.
  return count == 4 ? Add(key, third, args[3], args[4]) : wrongCount();
}

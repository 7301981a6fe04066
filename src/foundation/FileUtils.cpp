#include "corvella/FileUtils.h"
#include "corvella/SystemInfo.h"

#include <fcntl.h>
#include <limits.h>
#include <string.h>  // explicit_bzero
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FileUtilsInternal.h"
#include "corvella/Status.h"
#include "foundation/ExportGuard.h"

using namespace corvella_files;

namespace {

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

CStr EmptyText() { return CStr(""); }

// Index of the last '/' in text, or -1.
int LastSlash(const char* text) {
  const char* slash = std::strrchr(text, '/');
  return slash == nullptr ? -1 : static_cast<int>(slash - text);
}

bool StatPath(const char* path, struct stat* info) {
  const std::string system = SystemPath(path);
  return !system.empty() && ::stat(system.c_str(), info) == 0;
}

// Anything of that name, a dangling symbolic link included, takes the name.
bool NameTaken(const char* path) {
  const std::string system = SystemPath(path);
  struct stat info;
  return !system.empty() && ::lstat(system.c_str(), &info) == 0;
}

// 0 when the folder exists after the call, else errno of the failed mkdir.
int MakeFolder(const char* path) {
  const std::string system = SystemPath(path);
  if (system.empty()) return ENOENT;
  if (::mkdir(system.c_str(), 0777) == 0) return 0;
  const int error = errno;
  return IsDirectory(path) != 0 ? 0 : error;
}

bool RandomWord(std::uint32_t* value) {
  for (;;) {
    const ssize_t got = ::getrandom(value, sizeof *value, 0);
    if (got == static_cast<ssize_t>(sizeof *value)) return true;
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  // Kernels without getrandom still offer the same source as a device.
  CUniqueFd fd(::open("/dev/urandom", O_RDONLY | O_CLOEXEC));
  return fd.IsOpen() && ::read(fd.Get(), value, sizeof *value) == static_cast<ssize_t>(sizeof *value);
}

constexpr int kTempDirectoryTries = 200;

}  // namespace

bool corvella_files::WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

CStr ToForwardSlashes(const char* path) {
  CStr result(OrEmpty(path));
  result.Replace('\\', '/');
  return result;
}

CStr ToBackslashes(const char* path) {
  CStr result(OrEmpty(path));
  result.Replace('/', '\\');
  return result;
}

CStr AddTrailingSlash(const char* path) {
  CStr result = ToForwardSlashes(path);
  const int length = result.GetLength();
  if (length == 0 || result[length - 1] == '/') return result;
  return result + "/";
}

CStr RemoveTrailingSlash(const char* path) {
  CStr result = ToForwardSlashes(path);
  const int length = result.GetLength();
  if (length <= 1 || result[length - 1] != '/') return result;
  if (length == 3 && result[1] == ':') return result;
  return result.Left(length - 1);
}

CStr GetFileObjectNameComponent(const char* path) {
  const CStr text(OrEmpty(path));
  int end = text.GetLength();
  while (end > 0 && text[end - 1] == '/') --end;
  int start = end;
  while (start > 0 && text[start - 1] != '/') --start;
  return text.Mid(start, end - start);
}

CStr GetFileObjectDirComponent(const char* path) {
  if (IsDirectory(path) != 0) return AddTrailingSlash(path);
  const CStr text(OrEmpty(path));
  return text.Left(LastSlash(text) + 1);
}

CStr GetFileObjectFileComponent(const char* path) {
  const char* text = OrEmpty(path);
  return CStr(text + LastSlash(text) + 1);
}

CStr GetFileExtension(const char* path) {
  const CStr name = GetFileObjectFileComponent(path);
  const char* dot = std::strrchr(name, '.');
  return dot == nullptr ? EmptyText() : CStr(dot + 1);
}

CStr GetParentDir(const char* folder) {
  const CStr text = RemoveTrailingSlash(folder);
  if (CDriveMap::IsBareDrive(static_cast<const char*>(text)) || text == "/") return EmptyText();
  const int slash = LastSlash(text);
  return slash < 0 ? EmptyText() : text.Left(slash + 1);
}

int IsFile(const char* path) {
  return CallGuarded(0, [&] {
    struct stat info;
    return StatPath(path, &info) && !S_ISDIR(info.st_mode) ? 1 : 0;
  });
}

int IsDirectory(const char* path) {
  return CallGuarded(0, [&] {
    if (path != nullptr && CDriveMap::IsBareDrive(path)) {
      // Only the kind is asked: a drive is a folder even without a medium in it (an empty
      // optical or card drive), and the drive itself is never touched.
      const CDriveMap::DriveType type = CDriveMap::GetDriveType(path);
      return type != CDriveMap::DRIVE_UNKNOWN && type != CDriveMap::DRIVE_NO_ROOT_DIR ? 1 : 0;
    }
    struct stat info;
    return StatPath(path, &info) && S_ISDIR(info.st_mode) ? 1 : 0;
  });
}

std::uint32_t GetFileSize(const char* path) {
  return CallGuarded(std::uint32_t{0xFFFFFFFF}, [&] {
    struct stat info;
    if (!StatPath(path, &info) || S_ISDIR(info.st_mode)) return std::uint32_t{0xFFFFFFFF};
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(info.st_size) & 0xFFFFFFFFu);
  });
}

unsigned int GetFileVersion(const char* path, std::uint16_t* major, std::uint16_t* minor, std::uint16_t* build,
                            std::uint16_t* revision) {
  for (std::uint16_t* number : {major, minor, build, revision}) {
    if (number != nullptr) *number = 0;
  }
  return CallGuardedStatus([&]() -> unsigned int {
    // Executables and libraries here (ELF) have no fixed version record, so no file has
    // version information; only a file that cannot even be opened is a read failure. The open
    // comes first: whatever it opens (a file or a folder) has no version, and the one path
    // lookup of a successful open keeps long file listings fast.
    const std::string system = SystemPath(path);
    if (system.empty()) return RESULT_NO_VERSION_INFO;
    CUniqueFd fd(::open(system.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.IsOpen()) return RESULT_NO_VERSION_INFO;
    return IsFile(path) != 0 ? RESULT_SYSTEM_ERROR : RESULT_NO_VERSION_INFO;
  });
}

CStr GetFileVersionString(const char* path) {
  std::uint16_t major, minor, build, revision;
  if (GetFileVersion(path, &major, &minor, &build, &revision) != RESULT_OK) return EmptyText();
  return StrFormat("%i.%i.%i.%i", major, minor, build, revision);
}

CStr ReadTextFile(const char* path) {
  return CallGuarded(EmptyText(), [&] {
    const std::string system = SystemPath(path);
    if (system.empty()) return EmptyText();
    // Non-blocking, so that a named pipe without writer reads as empty instead of hanging.
    CUniqueFd fd(::open(system.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info;
    if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 || S_ISDIR(info.st_mode)) return EmptyText();
    // The size of the opened file itself, in full, so a file over 4 GiB is never read cut short.
    if (info.st_size <= 0) return EmptyText();
    if (info.st_size >= INT_MAX) return EmptyText();
    const int size = static_cast<int>(info.st_size);

    CStr text;
    char* buffer = text.GetBuffer(size);
    if (buffer == nullptr) return EmptyText();
    int used = 0;
    while (used < size) {
      const ssize_t got = ::read(fd.Get(), buffer + used, static_cast<std::size_t>(size - used));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        explicit_bzero(buffer, static_cast<std::size_t>(used));
        text.ReleaseBuffer();
        return EmptyText();
      }
      if (got == 0) break;
      used += static_cast<int>(got);
    }
    int kept = 0;
    for (int i = 0; i < used; ++i) {
      if (buffer[i] == '\r' && i + 1 < used && buffer[i + 1] == '\n') continue;
      buffer[kept++] = buffer[i];
    }
    // The bytes behind the end held text before the shift; they go with the old buffer, which
    // is wiped on release.
    buffer[kept] = '\0';
    text.ReleaseBuffer();
    return text;
  });
}

unsigned int WriteTextFile(const char* path, const char* text) {
  return CallGuardedStatus([&]() -> unsigned int {
    const std::string system = SystemPath(path);
    if (system.empty()) return RESULT_CANNOT_WRITE_FILE;
    CUniqueFd fd(::open(system.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd.IsOpen()) return RESULT_CANNOT_WRITE_FILE;

    // The text may be secret: it passes through a stack buffer that is wiped afterwards.
    char chunk[16384];
    std::size_t used = 0;
    bool written = true;
    for (const char* p = OrEmpty(text); *p != '\0' && written; ++p) {
      if (used + 2 > sizeof chunk) {
        written = WriteAll(fd.Get(), chunk, used);
        used = 0;
      }
      if (*p == '\n') chunk[used++] = '\r';
      chunk[used++] = *p;
    }
    if (written) written = WriteAll(fd.Get(), chunk, used);
    explicit_bzero(chunk, sizeof chunk);
    const bool closed = fd.Close();
    return written && closed ? RESULT_OK : RESULT_SYSTEM_ERROR;
  });
}

unsigned int DeleteFile(const char* path) {
  return CallGuardedStatus([&]() -> unsigned int {
    const std::string system = SystemPath(path);
    return !system.empty() && ::unlink(system.c_str()) == 0 ? RESULT_OK : RESULT_SYSTEM_ERROR;
  });
}

unsigned int CreateDirectoryPath(const char* path) {
  return CallGuardedStatus([&]() -> unsigned int {
    if (path == nullptr || *path == '\0' || std::strlen(path) >= PATH_MAX) return RESULT_MISSING_ARGUMENT;
    // Each folder whose creation fails needs its parent first. The chain of folders up to the
    // first one that exists or can be made is kept in a list rather than on the stack, so a
    // path of thousands of components cannot exhaust the stack.
    std::vector<CStr> chain;
    chain.emplace_back(path);
    unsigned int result = RESULT_OK;
    for (;;) {
      const CStr& folder = chain.back();
      // A folder name that could not be copied: nothing has been created yet.
      if (static_cast<const char*>(folder) == nullptr) return RESULT_OUT_OF_MEMORY;
      if (folder.IsEmpty()) {
        result = RESULT_MISSING_ARGUMENT;
        break;
      }
      if (IsDirectory(folder) != 0 || MakeFolder(folder) == 0) break;
      chain.push_back(GetParentDir(chain.back()));
    }
    chain.pop_back();
    while (!chain.empty()) {
      if (result != RESULT_OK) {
        result = RESULT_CANNOT_CREATE_FOLDER;
      } else {
        result = MakeFolder(chain.back()) == 0 ? RESULT_OK : RESULT_SYSTEM_ERROR;
      }
      chain.pop_back();
    }
    return result;
  });
}

CStr corvella_files::NumberedFileName(const char* path, int n) {
  if (n <= 0) return CStr(OrEmpty(path));
  const CStr folder = CStr(OrEmpty(path)).Left(LastSlash(OrEmpty(path)) + 1);
  const CStr file = GetFileObjectFileComponent(path);
  const char* dot = std::strrchr(file, '.');
  const CStr name = dot == nullptr ? file : file.Left(static_cast<int>(dot - file));
  // A name ending in '.' is not what the user expects to see; without an extension there is
  // none.
  const CStr extension = dot == nullptr ? EmptyText() : CStr(dot);
  return StrFormat("%s%s (%i)%s", static_cast<const char*>(folder), static_cast<const char*>(name), n,
                   static_cast<const char*>(extension));
}

CStr GetUniqueFileName(const char* path) {
  return CallGuarded(EmptyText(), [&] {
    if (path == nullptr || *path == '\0') return EmptyText();
    for (int n = 0; n <= corvella_files::kMaxNumberedNames; ++n) {
      CStr candidate = corvella_files::NumberedFileName(path, n);
      if (!NameTaken(candidate)) return candidate;
    }
    return EmptyText();
  });
}

CStr CreateTempDirectory(const char* parent, const char* prefix) {
  return CallGuarded(EmptyText(), [&] {
    const CStr base = parent != nullptr && *parent != '\0' && IsDirectory(parent) != 0 ? AddTrailingSlash(parent)
                                                                                       : GetTempDir();
    // Without a folder to create it in, a name would be relative to the current folder.
    if (base.IsEmpty()) return EmptyText();
    for (int attempt = 0; attempt < kTempDirectoryTries; ++attempt) {
      std::uint32_t value;
      if (!RandomWord(&value)) return EmptyText();
      const CStr digits = StrFormat("%lu", static_cast<unsigned long>(value)).Right(3);
      CStr candidate = base + OrEmpty(prefix) + digits + "/";
      const std::string system = SystemPath(candidate);
      if (system.empty()) return EmptyText();
      // Private to its owner, and never an existing folder taken over: mkdir fails on any name
      // that exists, symbolic links included.
      if (::mkdir(system.c_str(), 0700) == 0) return candidate;
      if (errno != EEXIST) return EmptyText();
    }
    return EmptyText();
  });
}

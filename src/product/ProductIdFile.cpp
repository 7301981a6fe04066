#include "ProductIdFile.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/FileUtilsInternal.h"

using corvella_files::CUniqueFd;

CStr ReadProductIdFile(const char* path) {
  const std::string system = corvella_files::SystemPath(path);
  if (system.empty()) return CStr("");
  // Non-blocking and regular files only: a named pipe or a device in place of the file must
  // neither hang the caller nor feed it without end.
  CUniqueFd fd(::open(system.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat info;
  if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return CStr("");
  if (info.st_size <= 0 || info.st_size > kMaxProductIdFileSize) return CStr("");
  const int size = static_cast<int>(info.st_size);

  CStr text;
  char* buffer = text.GetBuffer(size);
  if (buffer == nullptr) return CStr("");
  int used = 0;
  while (used < size) {
    const ssize_t got = ::read(fd.Get(), buffer + used, static_cast<std::size_t>(size - used));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      text.ReleaseBuffer();
      return CStr("");
    }
    if (got == 0) break;
    used += static_cast<int>(got);
  }
  // A file that shrank while being read ends where the reading ended.
  buffer[used] = '\0';
  text.ReleaseBuffer();
  return text;
}

CStr EffectiveProductID(const char* productId, const CStr& folder) {
  if (!folder.IsEmpty()) {
    CStr text = ReadProductIdFile(folder + "productid");
    if (!text.IsEmpty()) return text.MakeUpper();
  }
  return CStr(productId != nullptr ? productId : "");
}

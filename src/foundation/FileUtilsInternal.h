// Pieces the file utilities share inside the library.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "corvella/CStr.h"
#include "platform/DriveMap.h"

namespace corvella_files {

// An open file descriptor, closed when the object goes.
class CUniqueFd {
 public:
  explicit CUniqueFd(int fd = -1) : m_fd(fd) {}
  ~CUniqueFd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CUniqueFd(const CUniqueFd&) = delete;
  CUniqueFd& operator=(const CUniqueFd&) = delete;
  int Get() const { return m_fd; }
  bool IsOpen() const { return m_fd >= 0; }
  // Closes now and reports whether the close succeeded (a delayed write error shows here).
  bool Close() {
    const int fd = m_fd;
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int m_fd;
};

// Writes all size bytes, resuming after signals and partial writes; false on a write error.
bool WriteAll(int fd, const void* data, std::size_t size);

// The n-th name GetUniqueFileName tries for path: path itself for n = 0, else
// "folder/name (n).ext" (without the '.' when the name has no extension).
CStr NumberedFileName(const char* path, int n);
// How many numbered names are tried before a free name is given up.
constexpr int kMaxNumberedNames = 1000000;

// The system form of a library path (see CDriveMap::ToSystemPath); empty when it names nothing.
inline std::string SystemPath(const char* path) { return CDriveMap::ToSystemPath(path); }

// DOS attribute bits, as the library's callers number them.
constexpr std::uint32_t kAttributeReadOnly = 0x01;
constexpr std::uint32_t kAttributeHidden = 0x02;
constexpr std::uint32_t kAttributeSystem = 0x04;
constexpr std::uint32_t kAttributeArchive = 0x20;

// The attribute bits kept in the file's extended attribute (hidden, system, archive); 0 when it
// has none or the file system keeps no extended attributes.
std::uint32_t ReadStoredAttributes(const std::string& systemPath);

}  // namespace corvella_files

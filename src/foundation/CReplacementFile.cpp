/*
 * Prepares a file's new content beside the target and swaps it in with a rename. Create opens the
 * temporary file, the caller writes through its descriptor, and Commit syncs, closes and renames
 * in that order, falling back on Discard when a step fails. errno carries the reason for a
 * failure, so the clean-up takes care to preserve it.
 */
#include "foundation/CReplacementFile.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace {

// Names already taken (by another process, or a stray file of a crash) are skipped.
constexpr int kNameAttempts = 100;

// Stays in the target's folder because rename cannot cross file systems. Process id, clock,
// counter and attempt number together make a clash unlikely: /data/a.txt becomes /data/.a.txt.
// followed by these and .tmp.
std::string TemporaryName(const std::string& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%ld.%lx%x.tmp", static_cast<long>(::getpid()),
                static_cast<unsigned long>(now.tv_nsec) ^ (counter.fetch_add(1) << 20), attempt);
  // A leading dot keeps the unfinished file out of ordinary listings.
  return folder + "." + name + suffix;
}

}  // namespace

CReplacementFile::~CReplacementFile() { Discard(); }

bool CReplacementFile::Create(const std::string& target, mode_t mode) {
  Discard();
  if (target.empty() || target.back() == '/') {
    errno = EISDIR;
    return false;
  }
  for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = TemporaryName(target, attempt);
    // O_EXCL makes the call fail if the name exists in any form, a symbolic link included.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      m_fd = fd;
      m_target = target;
      m_temporary = std::move(name);
      return true;
    }
    // Only a taken name is worth another try; a missing folder, say, would fail for every name.
    if (errno != EEXIST) return false;
  }
  return false;
}

bool CReplacementFile::Commit() {
  if (m_temporary.empty()) {
    errno = EBADF;
    return false;
  }
  const int fd = m_fd;
  // The descriptor is given up before it is closed, so that Discard cannot close the same number a
  // second time.
  m_fd = -1;
  // Without the flush a crash soon after the rename could leave an empty file in the target's place.
  const bool written = ::fsync(fd) == 0;
  const int flushError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    const int error = !written ? flushError : errno;
    Discard();
    errno = error;
    return false;
  }
  if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
    const int error = errno;
    Discard();
    errno = error;
    return false;
  }
  // The temporary name no longer exists after the rename; clearing it keeps the destructor from
  // trying to remove it.
  m_temporary.clear();
  return true;
}

void CReplacementFile::Discard() {
  const int error = errno;
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  m_temporary.clear();
  errno = error;
}

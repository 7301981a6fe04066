/*
 * Carries a serial stream over a stdio file. OpenFile turns the path into its system form, opens
 * and inspects a descriptor, wraps it in a FILE and only then puts the base class into its mode.
 * Read and Write let the base class check the call, move the bytes and add them to the count, and
 * that count also tells GetRemaining how far loading has come.
 */
#include "corvella/CFileStream.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "corvella/Status.h"
#include "foundation/ExportGuard.h"
#include "platform/DriveMap.h"

CFileStream::CFileStream() : m_pFile(nullptr), m_nFileSize(0), m_bSizeKnown(false) {}

CFileStream::~CFileStream() { Close(); }

unsigned int CFileStream::OpenFile(const char* path, int mode, unsigned long user) {
  Close();
  // The path's system form is built on the plain heap: running out of it leaves the stream closed.
  return CallGuardedStatus([&]() -> unsigned int {
    if (mode != modeStore && mode != modeLoad) return RESULT_WRONG_STREAM_MODE;
    if (path == nullptr || *path == '\0') return RESULT_MISSING_ARGUMENT;
    const std::string systemPath = CDriveMap::ToSystemPath(path);
    if (systemPath.empty()) return RESULT_CANNOT_OPEN_FILE;
    const int fd = mode == modeStore ? ::open(systemPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
                                     : ::open(systemPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return RESULT_CANNOT_OPEN_FILE;
    struct stat info {};
    // Opening a directory for reading succeeds, so directories have to be turned away here.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
      ::close(fd);
      return RESULT_CANNOT_OPEN_FILE;
    }
    std::FILE* file = ::fdopen(fd, mode == modeStore ? "wb" : "rb");
    if (file == nullptr) {
      // errno is saved first because close may overwrite it.
      const int error = errno;
      ::close(fd);
      return error == ENOMEM ? RESULT_OUT_OF_MEMORY : RESULT_CANNOT_OPEN_FILE;
    }
    // The base Open starts with Close, so the new file and its size are stored only afterwards.
    CSerialStream::Open(mode, user);
    m_pFile = file;
    // Only a regular file has a size that says how much can be read; for a pipe or device it stays
    // unknown.
    m_bSizeKnown = mode == modeLoad && S_ISREG(info.st_mode);
    m_nFileSize = m_bSizeKnown ? static_cast<std::uint64_t>(info.st_size) : 0;
    return RESULT_OK;
  });
}

unsigned int CFileStream::Flush() {
  if (GetError() != RESULT_OK) return GetError();
  // This hands stdio's buffered bytes to the system; it does not force them onto the disk.
  if (m_pFile != nullptr && GetMode() == modeStore && std::fflush(m_pFile) != 0) return SetError(RESULT_SYSTEM_ERROR);
  return RESULT_OK;
}

void CFileStream::Close() {
  if (m_pFile != nullptr) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
  }
  m_bSizeKnown = false;
  m_nFileSize = 0;
  CSerialStream::Close();
}

unsigned int CFileStream::Read(void* buffer, std::size_t n) {
  const unsigned int result = CheckRead(buffer, n);
  if (result != RESULT_OK) return result;
  // A short read counts as a failure, even if some bytes arrived, and leaves the count as it was.
  if (m_pFile == nullptr || std::fread(buffer, 1, n, m_pFile) != n) return SetError(RESULT_MISSING_ARGUMENT);
  AddCount(n);
  return RESULT_OK;
}

unsigned int CFileStream::Write(const void* buffer, std::size_t n) {
  const unsigned int result = CheckWrite(buffer, n);
  if (result != RESULT_OK) return result;
  if (m_pFile == nullptr || std::fwrite(buffer, 1, n, m_pFile) != n) return SetError(RESULT_SYSTEM_ERROR);
  AddCount(n);
  return RESULT_OK;
}

std::uint64_t CFileStream::GetRemaining() const {
  // A file that grew after OpenFile can be read past its noted size; the result is then 0 instead
  // of an unsigned wrap.
  if (!m_bSizeKnown || GetMode() != modeLoad) return kUnknownRemaining;
  // The count is the read position: the stream only ever reads forward from the start.
  return GetCount() < m_nFileSize ? m_nFileSize - GetCount() : 0;
}

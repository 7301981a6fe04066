// CFileStream: a stream on a file. The stream owns the open file and closes it on Close, on
// the next OpenFile and when it is destroyed.
#pragma once

#include <cstdint>
#include <cstdio>

#include "corvella/CSerialStream.h"
#include "corvella/CorvellaExport.h"

class CORVELLA_API CFileStream : public CSerialStream {
 public:
  CFileStream();
  ~CFileStream() override;

  // Opens path (library form: '/' separators, an optional drive letter) for storing (mode 1:
  // the file is created or emptied) or loading (mode 2). Returns 0; 60 for another mode; 30
  // for an empty path; 204 when the file cannot be opened; 101 when memory ran out (the stream
  // then stays closed).
  unsigned int OpenFile(const char* path, int mode, unsigned long user = 0);
  // Writes what is buffered to the file. Returns 0, the pending error, or 1 when the system
  // refuses the write.
  unsigned int Flush();

  // Moves the bytes through the file; a short read gives the sticky error 30, a failed write 1.
  unsigned int Read(void* buffer, std::size_t n) override;
  unsigned int Write(const void* buffer, std::size_t n) override;
  // Writes what is buffered and closes the file (a failed final write is reported by Flush
  // only, so flush first when it matters).
  void Close() override;
  // Bytes between the read position and the end of a regular file; unknown for other files.
  std::uint64_t GetRemaining() const override;

 private:
  std::FILE* m_pFile;
  std::uint64_t m_nFileSize;  // size of a regular file opened for loading
  bool m_bSizeKnown;
};

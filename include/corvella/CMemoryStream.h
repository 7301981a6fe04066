// CMemoryStream: a stream in memory. Storing appends to a growable buffer the stream owns
// (secure memory, released without wiping); loading reads a caller's buffer, or the bytes the
// stream stored itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "corvella/CSerialStream.h"
#include "corvella/CorvellaExport.h"

class CORVELLA_API CMemoryStream : public CSerialStream {
 public:
  // Not open: call Open or OpenForLoad first.
  CMemoryStream();
  ~CMemoryStream() override;

  // Store mode starts a new, empty buffer (keeping the memory of the old one). Load mode reads
  // the bytes stored so far, from the beginning. Returns 0, or 60 for another mode.
  unsigned int Open(int mode, unsigned long user) override;
  // Load mode over size bytes at data, which the caller keeps alive and unchanged while the
  // stream reads them. Returns 0, or 30 for null data with a nonzero size.
  unsigned int OpenForLoad(const void* data, std::size_t size, unsigned long user = 0);

  // Appends the bytes; 101 (sticky) when the buffer cannot grow.
  unsigned int Write(const void* buffer, std::size_t n) override;
  // Copies the next n bytes; 30 (sticky) when fewer remain, and then nothing moves.
  unsigned int Read(void* buffer, std::size_t n) override;
  // Leaves the stream closed; the stored bytes stay readable through GetData.
  void Close() override;
  std::uint64_t GetRemaining() const override;

  // The bytes stored since the last Open in store mode; null when there are none.
  const std::uint8_t* GetData() const { return m_nStored != 0 ? m_pBuffer : nullptr; }
  std::size_t GetSize() const { return m_nStored; }
  // Makes room for at least n stored bytes; false when the memory cannot be had.
  bool Reserve(std::size_t n);

 private:
  std::uint8_t* m_pBuffer;      // owned store buffer
  std::size_t m_nStored;        // bytes stored in it
  std::size_t m_nCapacity;      // bytes it can hold
  const std::uint8_t* m_pLoad;  // what a load reads (caller's buffer or m_pBuffer)
  std::size_t m_nLoadSize;
  std::size_t m_nLoadPos;
};

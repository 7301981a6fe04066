/*
 * Keeps a serial stream in memory. Write appends to a growing buffer from the secure heap, and
 * Read copies from a load window, which covers either the stream's own stored bytes or a block
 * passed to OpenForLoad. Closing drops the window but not the stored bytes, so a stream can be
 * written, closed and then opened to read them back.
 */
#include "corvella/CMemoryStream.h"

#include <cstring>

#include "corvella/SecureMemory.h"
#include "corvella/Status.h"

CMemoryStream::CMemoryStream()
    : m_pBuffer(nullptr), m_nStored(0), m_nCapacity(0), m_pLoad(nullptr), m_nLoadSize(0), m_nLoadPos(0) {}

CMemoryStream::~CMemoryStream() { SecureFree(m_pBuffer); }

unsigned int CMemoryStream::Open(int mode, unsigned long user) {
  const unsigned int result = CSerialStream::Open(mode, user);
  if (result != RESULT_OK) return result;
  // Storing starts over at the front of the existing buffer, whose capacity is kept for reuse.
  if (mode == modeStore) m_nStored = 0;
  m_pLoad = m_pBuffer;
  m_nLoadSize = mode == modeLoad ? m_nStored : 0;
  m_nLoadPos = 0;
  return RESULT_OK;
}

unsigned int CMemoryStream::OpenForLoad(const void* data, std::size_t size, unsigned long user) {
  if (data == nullptr && size != 0) {
    Close();
    return RESULT_MISSING_ARGUMENT;
  }
  const unsigned int result = CSerialStream::Open(modeLoad, user);
  if (result != RESULT_OK) return result;
  // The block is borrowed, not copied, so it must outlive the load.
  m_pLoad = static_cast<const std::uint8_t*>(data);
  m_nLoadSize = size;
  m_nLoadPos = 0;
  return RESULT_OK;
}

void CMemoryStream::Close() {
  CSerialStream::Close();
  m_pLoad = nullptr;
  m_nLoadSize = 0;
  m_nLoadPos = 0;
}

// Makes room for n bytes in total, not n more. From an empty stream, n of 1000 gives 256, 512,
// then 1024. On failure the old buffer and its bytes stay in place.
bool CMemoryStream::Reserve(std::size_t n) {
  if (n <= m_nCapacity) return true;
  // Doubling keeps a long run of small writes linear.
  std::size_t capacity = m_nCapacity < 256 ? 256 : m_nCapacity;
  while (capacity < n) capacity = capacity > SIZE_MAX / 2 ? n : capacity * 2;
  auto* buffer = static_cast<std::uint8_t*>(SecureAlloc(capacity));
  if (buffer == nullptr) return false;
  if (m_nStored != 0) std::memcpy(buffer, m_pBuffer, m_nStored);
  // A load over the stream's own bytes follows them into the new buffer.
  if (m_pLoad == m_pBuffer) m_pLoad = buffer;
  SecureFree(m_pBuffer);
  m_pBuffer = buffer;
  m_nCapacity = capacity;
  return true;
}

unsigned int CMemoryStream::Write(const void* buffer, std::size_t n) {
  const unsigned int result = CheckWrite(buffer, n);
  if (result != RESULT_OK) return result;
  // Stored bytes never exceed the capacity, so the subtraction cannot wrap, whereas adding n first
  // could.
  if (n > m_nCapacity - m_nStored) {
    if (n > SIZE_MAX - m_nStored || !Reserve(m_nStored + n)) return SetError(RESULT_OUT_OF_MEMORY);
  }
  std::memcpy(m_pBuffer + m_nStored, buffer, n);
  m_nStored += n;
  AddCount(n);
  return RESULT_OK;
}

unsigned int CMemoryStream::Read(void* buffer, std::size_t n) {
  const unsigned int result = CheckRead(buffer, n);
  if (result != RESULT_OK) return result;
  // A request beyond the end copies nothing and leaves the position where it was.
  if (n > m_nLoadSize - m_nLoadPos) return SetError(RESULT_MISSING_ARGUMENT);
  std::memcpy(buffer, m_pLoad + m_nLoadPos, n);
  m_nLoadPos += n;
  AddCount(n);
  return RESULT_OK;
}

std::uint64_t CMemoryStream::GetRemaining() const {
  return GetMode() == modeLoad ? m_nLoadSize - m_nLoadPos : 0;
}

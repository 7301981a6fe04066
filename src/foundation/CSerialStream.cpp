/*
 * Provides the mode, error and byte-count handling that streams share, and the encoding of
 * integers and strings on top of it. The typed calls reduce to Read and Write, so a derived stream
 * that supplies these two gets the whole format. Integers go out lowest byte first, whatever the
 * machine's own order, and a string is a length prefix followed by its bytes. A stream must be
 * opened for storing or loading before data can move, and a recorded error stops further moves
 * until it is opened or closed again.
 */
#include "corvella/CSerialStream.h"

#include <cstring>
#include <string.h>  // explicit_bzero

#include "corvella/SecureMemory.h"

#include "corvella/Status.h"

CSerialStream::CSerialStream() : m_nUser(0), m_nError(RESULT_OK), m_nMode(modeNone), m_nCount(0) {}

CSerialStream::~CSerialStream() = default;

unsigned int CSerialStream::Open(int mode, unsigned long user) {
  Close();
  m_nError = RESULT_OK;
  m_nCount = 0;
  m_nUser = user;
  // An unknown mode leaves the stream closed, since Close has already set modeNone.
  if (mode != modeStore && mode != modeLoad) return RESULT_WRONG_STREAM_MODE;
  m_nMode = mode;
  return RESULT_OK;
}

void CSerialStream::Close() {
  m_nCount = 0;
  m_nError = RESULT_OK;
  m_nMode = modeNone;
}

// Keeps the first error: a later code is dropped and the caller gets the earlier one back.
unsigned int CSerialStream::SetError(unsigned int code) {
  if (m_nError == RESULT_OK) m_nError = code;
  return m_nError;
}

// Tests a transfer before any byte moves. A wrong mode is recorded, even over an earlier error; a
// null buffer or a length of 0 is refused without being recorded, so the stream stays usable.
unsigned int CSerialStream::CheckMove(int mode, const void* buffer, std::size_t n) {
  if (m_nMode != mode) {
    m_nError = RESULT_WRONG_STREAM_MODE;
    return RESULT_WRONG_STREAM_MODE;
  }
  if (m_nError != RESULT_OK || buffer == nullptr || n == 0) return RESULT_MISSING_ARGUMENT;
  return RESULT_OK;
}

// Moves no bytes: the base versions of Read and Write only check and count, and this one leaves
// buffer untouched.
unsigned int CSerialStream::Read(void* buffer, std::size_t n) {
  const unsigned int result = CheckRead(buffer, n);
  if (result == RESULT_OK) AddCount(n);
  return result;
}

unsigned int CSerialStream::Write(const void* buffer, std::size_t n) {
  const unsigned int result = CheckWrite(buffer, n);
  if (result == RESULT_OK) AddCount(n);
  return result;
}

std::uint64_t CSerialStream::GetRemaining() const { return kUnknownRemaining; }

unsigned int CSerialStream::WriteByte(std::uint8_t value) { return Write(&value, 1); }

// Lowest byte first: 0x1234 is written as 34 12.
unsigned int CSerialStream::WriteWord(std::uint16_t value) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  return Write(bytes, sizeof bytes);
}

unsigned int CSerialStream::WriteDWORD(std::uint32_t value) {
  std::uint8_t bytes[4] = {};
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return Write(bytes, sizeof bytes);
}

unsigned int CSerialStream::WriteQWORD(std::uint64_t value) {
  std::uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return Write(bytes, sizeof bytes);
}

// Lengths up to 254 take one prefix byte; longer ones take 0xFF and then four length bytes. A
// length of 300 is written as FF 2C 01 00 00. A null text is written as an empty one.
unsigned int CSerialStream::WriteString(const char* text, std::uint32_t length) {
  if (text == nullptr) length = 0;
  std::uint8_t prefix[5];
  std::size_t prefixBytes = 1;
  if (length < 255) {
    prefix[0] = static_cast<std::uint8_t>(length);
  } else {
    prefix[0] = 0xFF;
    for (int i = 0; i < 4; ++i) prefix[1 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    prefixBytes = 5;
  }
  unsigned int result = Write(prefix, prefixBytes);
  // An empty text is complete with its prefix; a Write of 0 bytes would be refused.
  if (result == RESULT_OK && length != 0) result = Write(text, length);
  return result;
}

unsigned int CSerialStream::WriteString(const char* text) {
  const std::size_t length = text != nullptr ? std::strlen(text) : 0;
  // The prefix holds 32 bits, so a longer text is refused before anything is written.
  if (length > UINT32_MAX) return SetError(RESULT_OUT_OF_RANGE);
  return WriteString(text, static_cast<std::uint32_t>(length));
}

unsigned int CSerialStream::ReadByte(std::uint8_t& value) { return Read(&value, 1); }

unsigned int CSerialStream::ReadWord(std::uint16_t& value) {
  std::uint8_t bytes[2] = {};
  const unsigned int result = Read(bytes, sizeof bytes);
  if (result == RESULT_OK) value = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
  return result;
}

unsigned int CSerialStream::ReadDWORD(std::uint32_t& value) {
  std::uint8_t bytes[4] = {};
  const unsigned int result = Read(bytes, sizeof bytes);
  if (result == RESULT_OK) {
    value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  }
  return result;
}

// Reads the low half first, matching WriteQWORD, and sets value only once both halves have
// arrived.
unsigned int CSerialStream::ReadQWORD(std::uint64_t& value) {
  std::uint32_t low = 0, high = 0;
  unsigned int result = ReadDWORD(low);
  if (result == RESULT_OK) result = ReadDWORD(high);
  if (result == RESULT_OK) value = static_cast<std::uint64_t>(high) << 32 | low;
  return result;
}

// Decodes the prefix made by WriteString and reports whether it took 1 or 5 bytes. Both outputs
// are left alone on failure.
unsigned int CSerialStream::ReadStringLength(std::uint32_t& length, std::uint32_t& prefixBytes) {
  std::uint8_t first = 0;
  unsigned int result = ReadByte(first);
  if (result != RESULT_OK) return result;
  std::uint32_t value = first;
  std::uint32_t bytes = 1;
  if (first == 0xFF) {
    result = ReadDWORD(value);
    if (result != RESULT_OK) return result;
    bytes = 5;
  }
  // A length claiming more than the stream still holds is refused here, before memory is allocated
  // for it.
  if (value > GetRemaining()) return SetError(RESULT_MISSING_ARGUMENT);
  length = value;
  prefixBytes = bytes;
  return RESULT_OK;
}

// Reads n bytes into a new secure block with extra zero bytes behind them. On success the caller
// owns the block and releases it with SecureFree; on failure data is null.
unsigned int CSerialStream::ReadAllocated(std::size_t n, std::size_t extra, std::uint8_t*& data) {
  data = nullptr;
  if (m_nMode != modeLoad) return SetError(RESULT_WRONG_STREAM_MODE);
  if (m_nError != RESULT_OK) return RESULT_MISSING_ARGUMENT;
  const std::uint64_t remaining = GetRemaining();
  // The second test keeps n + extra from wrapping to a small allocation.
  if (n > remaining || n > SIZE_MAX - extra) return SetError(RESULT_MISSING_ARGUMENT);
  const bool known = remaining != kUnknownRemaining;
  // A stream that cannot tell its end proves a length only by delivering the bytes, so they
  // arrive in bounded pieces and the buffer grows with them.
  constexpr std::size_t kPiece = 65536;
  std::size_t capacity = known || n <= kPiece ? n : kPiece;
  auto* buffer = static_cast<std::uint8_t*>(SecureAlloc(capacity + extra));
  if (buffer == nullptr) return SetError(RESULT_OUT_OF_MEMORY);
  std::size_t done = 0;
  while (done < n) {
    if (done == capacity) {
      // Doubles the buffer, or goes straight to n when doubling would pass it: for n of 200000 the
      // sizes are 65536, 131072 and 200000. Comparing with n - capacity avoids overflow.
      const std::size_t grown = capacity > (n - capacity) ? n : capacity * 2;
      auto* larger = static_cast<std::uint8_t*>(SecureAlloc(grown + extra));
      if (larger == nullptr) {
        SecureFree(buffer);
        return SetError(RESULT_OUT_OF_MEMORY);
      }
      std::memcpy(larger, buffer, done);
      SecureFree(buffer);
      buffer = larger;
      capacity = grown;
    }
    const std::size_t piece = capacity - done;
    const unsigned int result = Read(buffer + done, piece);
    if (result != RESULT_OK) {
      SecureFree(buffer);
      return SetError(result);
    }
    done += piece;
  }
  if (extra != 0) std::memset(buffer + n, 0, extra);
  data = buffer;
  return RESULT_OK;
}

unsigned int CSerialStream::ReadString(CStr& text) {
  std::uint32_t length = 0, prefixBytes = 0;
  unsigned int result = ReadStringLength(length, prefixBytes);
  if (result != RESULT_OK) return result;
  // With its terminator the text must fit the int sizes of a CStr.
  if (length > 0x7FFFFFFEu) return SetError(RESULT_OUT_OF_RANGE);
  std::uint8_t* buffer = nullptr;
  if (length != 0) {
    // The one extra zero byte terminates the text for the assignment below.
    result = ReadAllocated(length, 1, buffer);
    if (result != RESULT_OK) return result;
  }
  // An empty text is assigned as "" because assigning a null pointer would leave the old value in
  // place. A NUL inside the bytes ends the text there.
  text = buffer != nullptr ? reinterpret_cast<const char*>(buffer) : "";
  if (buffer != nullptr) {
    // The text may be a secret: its staging copy is wiped like a CStr buffer.
    explicit_bzero(buffer, length);
    SecureFree(buffer);
  }
  return RESULT_OK;
}

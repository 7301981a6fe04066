// CSerialStream: the byte stream that variants are written to and read from.
//
// A stream is opened in store mode (1) or load mode (2). Errors are sticky: after the first
// one every further read or write returns 30 and moves nothing, and the code of that first
// error stays readable through GetError until the stream is closed or opened again. Numbers
// travel little-endian; a 64-bit number as its low 32-bit half, then its high half; a text as
// a counted string (one length byte below 255, else 0xFF and a 4-byte length; then the
// characters without terminator). Derived streams move the bytes: CSizeStream only counts,
// CMemoryStream and CFileStream keep them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "corvella/CStr.h"
#include "corvella/CorvellaExport.h"

class CORVELLA_API CSerialStream {
 public:
  enum : int { modeNone = 0, modeStore = 1, modeLoad = 2 };
  // What GetRemaining answers for a stream that cannot tell how much is left.
  static constexpr std::uint64_t kUnknownRemaining = UINT64_MAX;

  CSerialStream();
  CSerialStream(const CSerialStream&) = delete;
  CSerialStream& operator=(const CSerialStream&) = delete;

  // Checks the direction (60 when the stream is not in load mode, which also becomes the
  // error code), then returns 30 when an error is pending, buffer is null or n is 0. Otherwise
  // the base version counts n bytes and returns 0; derived streams also move the bytes and
  // report a short read as the (sticky) error 30.
  virtual unsigned int Read(void* buffer, std::size_t n);
  // As Read for store mode; derived streams report a failed write as a sticky error (101 when
  // memory ran out, 1 when the system refused).
  virtual unsigned int Write(const void* buffer, std::size_t n);
  // Resets the byte count and the error code and leaves the stream in neither mode.
  virtual void Close();
  // Bytes a load can still read, or kUnknownRemaining when the stream cannot tell (the base
  // stream cannot). Loaders check every declared size against it.
  virtual std::uint64_t GetRemaining() const;
  virtual ~CSerialStream();

  // Closes the stream, resets error and count, and takes mode and user value. Returns 0, or
  // 60 when mode is neither 1 nor 2 (the stream then stays closed). Virtual, so that a derived
  // stream reopened through a CSerialStream& also resets what it keeps itself.
  virtual unsigned int Open(int mode, unsigned long user);

  int GetMode() const { return m_nMode; }
  unsigned int GetError() const { return m_nError; }
  // Bytes moved since the stream was opened.
  std::uint64_t GetCount() const { return m_nCount; }
  unsigned long GetUserValue() const { return m_nUser; }
  // Records an error; the first one sticks. Code 0 changes nothing. Returns the pending code.
  unsigned int SetError(unsigned int code);

  // Folder below which file objects met while loading write their files. Empty (the
  // default) makes a load refuse file objects that do not bring a base path of their own.
  void SetBasePath(const char* path) { m_strBasePath = path != nullptr ? path : ""; }
  const CStr& GetBasePath() const { return m_strBasePath; }

  // Typed writes: 1, 2, 4 and 8 bytes little-endian. Each returns 0 or the error code.
  unsigned int WriteByte(std::uint8_t value);
  unsigned int WriteWord(std::uint16_t value);
  unsigned int WriteDWORD(std::uint32_t value);
  unsigned int WriteQWORD(std::uint64_t value);
  // Writes length characters of text as a counted string (a null text counts as empty).
  unsigned int WriteString(const char* text, std::uint32_t length);
  unsigned int WriteString(const char* text);

  // Typed reads. On failure the value is left unchanged and the error code is returned.
  unsigned int ReadByte(std::uint8_t& value);
  unsigned int ReadWord(std::uint16_t& value);
  unsigned int ReadDWORD(std::uint32_t& value);
  unsigned int ReadQWORD(std::uint64_t& value);
  // Reads a counted string into text. A length the stream cannot hold gives the error 30.
  unsigned int ReadString(CStr& text);
  // Reads only the length prefix of a counted string; prefixBytes receives its own size (1
  // or 5). Gives 30 when the length is larger than what remains in the stream.
  unsigned int ReadStringLength(std::uint32_t& length, std::uint32_t& prefixBytes);

  // Reads n bytes into a new buffer from SecureAlloc of n + extra bytes (the extra bytes set
  // to zero), which the caller releases with SecureFree. A size larger than what remains gives
  // the error 30 before anything is allocated; on streams that cannot tell their end the
  // buffer grows with the bytes that actually arrive. data is null on failure.
  unsigned int ReadAllocated(std::size_t n, std::size_t extra, std::uint8_t*& data);

  // Size in bytes of the counted string of a text of length characters.
  static std::uint32_t CountedStringSize(std::uint32_t length) { return length < 255 ? length + 1 : length + 5; }

 protected:
  // The checks of the base Read and Write without counting: 0 when n bytes may move.
  unsigned int CheckRead(const void* buffer, std::size_t n) { return CheckMove(modeLoad, buffer, n); }
  unsigned int CheckWrite(const void* buffer, std::size_t n) { return CheckMove(modeStore, buffer, n); }
  void AddCount(std::size_t n) { m_nCount += n; }

 private:
  unsigned int CheckMove(int mode, const void* buffer, std::size_t n);

  unsigned long m_nUser;
  unsigned int m_nError;
  int m_nMode;
  std::uint64_t m_nCount;
  CStr m_strBasePath;
};

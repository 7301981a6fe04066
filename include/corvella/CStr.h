// CStr: the byte string of the library and of its interface (UTF-8, NUL-terminated).
//
// Its buffer always comes from the secure allocator (SecureAlloc) and is overwritten with
// zeros before it is given back, so a string made on either side of the library boundary can
// be destroyed on the other and no text (passwords included) outlives its string. Every
// change of value reallocates to the exact size. A null text is accepted everywhere: as a
// source it gives no buffer (construction) or changes nothing (assignment), and every
// comparison treats it as the empty text. Allocation failure never throws: the string is
// left without buffer.
#pragma once

#include <cstdarg>

#include "corvella/CorvellaExport.h"

class CORVELLA_API CStr {
 public:
  // No buffer: the text reads as null.
  CStr();
  CStr(const CStr& other);
  // Takes the buffer of other, which is left without one.
  CStr(CStr&& other) noexcept;
  // Copy of text; no buffer for null; the empty text gives a 1-byte buffer.
  CStr(const char* text);
  // The one-character text c (empty when c is NUL).
  explicit CStr(char c);
  // count copies of c; a negative count counts as 0.
  CStr(char c, int count);
  ~CStr();

  // Copy of the source text; a null source (null pointer, string without buffer) leaves
  // this string unchanged. A pointer into this string's own buffer is allowed.
  CStr& operator=(const CStr& other);
  CStr& operator=(const char* text);
  CStr& operator=(CStr&& other) noexcept;

  // The text, or null when the string has no buffer.
  operator const char*() const { return m_pBuffer; }
  int GetLength() const { return m_nLength; }
  bool IsEmpty() const { return m_nLength == 0; }

  // Wipes and releases the buffer; the string then has none.
  void Empty();
  // Releases the buffer and allocates size bytes with length 0 (the first byte is a
  // terminator). Returns size, or 0 for size 0 or below and when nothing could be allocated.
  int Reserve(int size);

  // Hands out the buffer for writing up to room characters (room+1 bytes, terminated at
  // room), keeping at most room characters of the old text. Null for room 0 or below.
  char* GetBuffer(int room);
  // Ends writing: the length is taken from the text and the buffer shrinks to fit.
  void ReleaseBuffer();

  // Appends text; null or empty text changes nothing.
  void Append(const char* text);
  // The first n characters (negative n counts as 0); the whole text when n is too large.
  CStr Left(int n) const;
  // The last n characters; empty for n below 1; the whole text when n is too large.
  CStr Right(int n) const;
  // count characters from start (negative start counts as 0, negative count as 0); empty
  // when start lies at or beyond the end; the rest of the text when count reaches past it.
  CStr Mid(int start, int count) const;
  CStr Mid(int start) const;
  // Index of the first occurrence of sub at or after start, or -1 (also for no buffer,
  // negative start, null sub, or sub longer than what remains).
  int Find(const char* sub, int start = 0) const;
  // Replaces every occurrence of find by with, left to right, never searching inserted
  // text again; returns a copy of the result. Nothing changes for an empty find or when
  // find equals with.
  CStr Replace(const char* find, const char* with);
  CStr Replace(char from, char to);
  // ASCII letters only; other bytes stay. Both return a copy of the result.
  CStr MakeLower();
  CStr MakeUpper();

  // printf-style formatting into this string (at most 65,535 characters, longer output is
  // cut); returns a copy of the result.
  CStr Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  friend CORVELLA_API CStr operator+(const CStr&, const char*);
  friend CORVELLA_API CStr operator+(const char*, const CStr&);
  friend CORVELLA_API CStr operator+(const CStr&, const CStr&);
  friend CORVELLA_API CStr FormatV(const char*, va_list);
  static CStr Concat(const char* left, int leftLength, const char* right, int rightLength);
  void Assign(const char* text, int length);
  void Release();

  char* m_pBuffer;
  int m_nLength;
  int m_nCapacity;
  int m_nLent;
};

// printf-style formatting (at most 65,535 characters; longer output is cut). A null format
// gives the empty text.
CORVELLA_API CStr FormatV(const char* format, va_list args);
CORVELLA_API CStr StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Left then right. A null or empty side gives a copy of the other.
CORVELLA_API CStr operator+(const CStr& left, const char* right);
CORVELLA_API CStr operator+(const char* left, const CStr& right);
CORVELLA_API CStr operator+(const CStr& left, const CStr& right);

// Byte-wise comparison as unsigned characters, null counting as the empty text: exactly
// -1, 0 or +1.
CORVELLA_API int Compare(const char* a, const char* b);
CORVELLA_API int Compare(const CStr& a, const CStr& b);
CORVELLA_API int Compare(const CStr& a, const char* b);
CORVELLA_API int Compare(const char* a, const CStr& b);
// As Compare after lowering the ASCII letters of both texts.
CORVELLA_API int CompareNoCase(const char* a, const char* b);
CORVELLA_API int CompareNoCase(const CStr& a, const CStr& b);
CORVELLA_API int CompareNoCase(const CStr& a, const char* b);
CORVELLA_API int CompareNoCase(const char* a, const CStr& b);

// Equality of the texts (not of the pointers), null counting as the empty text.
inline bool operator==(const CStr& a, const CStr& b) { return Compare(a, b) == 0; }
inline bool operator==(const CStr& a, const char* b) { return Compare(a, b) == 0; }
inline bool operator==(const char* a, const CStr& b) { return Compare(a, b) == 0; }
inline bool operator!=(const CStr& a, const CStr& b) { return Compare(a, b) != 0; }
inline bool operator!=(const CStr& a, const char* b) { return Compare(a, b) != 0; }
inline bool operator!=(const char* a, const CStr& b) { return Compare(a, b) != 0; }

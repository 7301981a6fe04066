#include "corvella/CStr.h"

#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string.h>  // strnlen
#include <algorithm>
#include <utility>

#include "corvella/SecureMemory.h"
#include "platform/SecureHeap.h"

namespace {

// Freed or never-initialised buffers can show this fill pattern; such a pointer is treated
// like null so that a damaged string is never wiped or released.
bool IsLiveBuffer(const char* buffer) {
  const auto value = reinterpret_cast<std::uintptr_t>(buffer);
  return buffer != nullptr && value != 0xDDDDDDDDu &&
         value != static_cast<std::uintptr_t>(0xDDDDDDDDDDDDDDDDull);
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Overwrites bytes with zeros in a way the compiler may not drop as a dead store: the empty
// assembly statement claims to read the memory afterwards. Inline, because strings are wiped
// on every release.
inline void Wipe(void* bytes, std::size_t count) {
  std::memset(bytes, 0, count);
  asm volatile("" : : "r"(bytes) : "memory");
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr int kFormatBufferSize = 65536;
// The largest buffer a string has: its sizes are 32-bit.
constexpr std::size_t kMaxBufferBytes = 0x7FFFFFFF;

// The per-thread formatting work buffer, in secure memory. What a format wrote into it is
// wiped as soon as it has been copied out, so it holds nothing between calls; a thread-specific
// key releases it when the thread ends. Plain initial-exec thread data keeps the common path
// free of calls.
thread_local char* t_formatBuffer __attribute__((tls_model("initial-exec"))) = nullptr;
pthread_key_t g_formatBufferKey;

void ReleaseFormatBuffer(void* buffer) {
  SecureFree(buffer);
  t_formatBuffer = nullptr;
}

char* FormatBuffer() {
  if (t_formatBuffer != nullptr) return t_formatBuffer;
  static const bool keyMade = pthread_key_create(&g_formatBufferKey, &ReleaseFormatBuffer) == 0;
  char* buffer = static_cast<char*>(SecureAlloc(kFormatBufferSize));
  if (buffer == nullptr) return nullptr;
  if (!keyMade || pthread_setspecific(g_formatBufferKey, buffer) != 0) {
    SecureFree(buffer);
    return nullptr;
  }
  t_formatBuffer = buffer;
  return buffer;
}

}  // namespace

CStr::CStr() : m_pBuffer(nullptr), m_nLength(0), m_nCapacity(0), m_nLent(0) {}

CStr::CStr(const CStr& other) : CStr() {
  if (other.m_pBuffer != nullptr) Assign(other.m_pBuffer, other.m_nLength);
}

CStr::CStr(CStr&& other) noexcept
    : m_pBuffer(other.m_pBuffer), m_nLength(other.m_nLength), m_nCapacity(other.m_nCapacity), m_nLent(0) {
  other.m_pBuffer = nullptr;
  other.m_nLength = 0;
  other.m_nCapacity = 0;
}

CStr::CStr(const char* text) : CStr() {
  if (text != nullptr) Assign(text, static_cast<int>(std::strlen(text)));
}

CStr::CStr(char c) : CStr() {
  const char text[2] = {c, '\0'};
  Assign(text, c == '\0' ? 0 : 1);
}

CStr::CStr(char c, int count) : CStr() {
  if (count < 0) count = 0;
  if (c == '\0') count = 0;
  char* buffer = static_cast<char*>(SecureAlloc(static_cast<std::size_t>(count) + 1));
  if (buffer == nullptr) return;
  std::memset(buffer, c, static_cast<std::size_t>(count));
  buffer[count] = '\0';
  m_pBuffer = buffer;
  m_nLength = count;
  m_nCapacity = count + 1;
}

CStr::~CStr() { Release(); }

CStr& CStr::operator=(const CStr& other) {
  if (this != &other && other.m_pBuffer != nullptr) Assign(other.m_pBuffer, other.m_nLength);
  return *this;
}

CStr& CStr::operator=(const char* text) {
  if (text != nullptr) Assign(text, static_cast<int>(std::strlen(text)));
  return *this;
}

CStr& CStr::operator=(CStr&& other) noexcept {
  if (this == &other || other.m_pBuffer == nullptr) return *this;
  Release();
  m_pBuffer = other.m_pBuffer;
  m_nLength = other.m_nLength;
  m_nCapacity = other.m_nCapacity;
  other.m_pBuffer = nullptr;
  other.m_nLength = 0;
  other.m_nCapacity = 0;
  return *this;
}

// The release rule: the whole buffer, spare room included, is overwritten with zeros before the
// memory goes back. The secure heap wipes every block it takes back; a buffer it does not own
// is wiped here and left alone.
void CStr::Release() {
  if (IsLiveBuffer(m_pBuffer) && !CSecureHeap::FreeInProcess(m_pBuffer)) {
    const int used = m_nCapacity > m_nLength ? m_nCapacity : m_nLength;
    if (used > 0) Wipe(m_pBuffer, static_cast<std::size_t>(used));
  }
  m_pBuffer = nullptr;
  m_nLength = 0;
  m_nCapacity = 0;
}

// Sets the value to the first length bytes of text, cut at an embedded NUL. The copy is made
// before the old buffer goes, so text may point into this string's own buffer.
void CStr::Assign(const char* text, int length) {
  const std::size_t size = strnlen(text, static_cast<std::size_t>(length));
  char* buffer = static_cast<char*>(SecureAlloc(size + 1));
  if (buffer != nullptr) {
    std::memcpy(buffer, text, size);
    buffer[size] = '\0';
  }
  Release();
  if (buffer == nullptr) return;
  m_pBuffer = buffer;
  m_nLength = static_cast<int>(size);
  m_nCapacity = static_cast<int>(size) + 1;
}

void CStr::Empty() { Release(); }

int CStr::Reserve(int size) {
  Release();
  if (size <= 0) return 0;
  char* buffer = static_cast<char*>(SecureAlloc(static_cast<std::size_t>(size)));
  if (buffer == nullptr) return 0;
  buffer[0] = '\0';
  m_pBuffer = buffer;
  m_nCapacity = size;
  return size;
}

char* CStr::GetBuffer(int room) {
  m_nLent = 1;
  CStr old(std::move(*this));
  Release();
  if (room <= 0) return nullptr;
  if (Reserve(room + 1) != room + 1) return nullptr;
  const int keep = old.m_nLength < room ? old.m_nLength : room;
  if (keep > 0) std::memcpy(m_pBuffer, old.m_pBuffer, static_cast<std::size_t>(keep));
  std::memset(m_pBuffer + keep, 0, static_cast<std::size_t>(room - keep + 1));
  return m_pBuffer;
}

void CStr::ReleaseBuffer() {
  m_nLent = 0;
  if (!IsLiveBuffer(m_pBuffer)) return;
  // The writer may have filled every byte without a terminator: never read past capacity.
  const int length = static_cast<int>(strnlen(m_pBuffer, static_cast<std::size_t>(m_nCapacity)));
  m_nLength = length;
  Assign(m_pBuffer, length);
}

// Appending grows the buffer geometrically, so that a text built line by line costs linear
// time; the spare room is part of the buffer and wiped with it.
void CStr::Append(const char* text) {
  if (text == nullptr || *text == '\0') return;
  if (m_pBuffer == nullptr || m_nLength == 0) {
    *this = text;
    return;
  }
  const std::size_t add = std::strlen(text);
  const std::size_t needed = static_cast<std::size_t>(m_nLength) + add + 1;
  if (needed > kMaxBufferBytes) return;
  if (needed > static_cast<std::size_t>(m_nCapacity)) {
    // Text taken from this string's own buffer must be copied before the buffer moves.
    if (text >= m_pBuffer && text < m_pBuffer + m_nCapacity) {
      *this = *this + text;
      return;
    }
    const std::size_t doubled = static_cast<std::size_t>(m_nCapacity) * 2;
    const std::size_t capacity = std::min(std::max(needed, doubled), kMaxBufferBytes);
    auto* grown = static_cast<char*>(
        CSecureHeap::Process().Reallocate(m_pBuffer, static_cast<std::size_t>(m_nLength) + 1, capacity));
    if (grown == nullptr) return;
    m_pBuffer = grown;
    m_nCapacity = static_cast<int>(capacity);
  }
  std::memcpy(m_pBuffer + m_nLength, text, add + 1);
  m_nLength += static_cast<int>(add);
}

CStr CStr::Left(int n) const {
  if (n < 0) n = 0;
  if (m_pBuffer == nullptr || n >= m_nLength) return *this;
  CStr result;
  result.Assign(m_pBuffer, n);
  return result;
}

CStr CStr::Right(int n) const {
  if (n < 1) return CStr("");
  if (m_pBuffer == nullptr || n >= m_nLength) return *this;
  return CStr(m_pBuffer + m_nLength - n);
}

CStr CStr::Mid(int start, int count) const {
  if (start < 0) start = 0;
  if (count < 0) count = 0;
  if (m_pBuffer == nullptr || start >= m_nLength) return CStr("");
  CStr result;
  const int rest = m_nLength - start;
  result.Assign(m_pBuffer + start, count < rest ? count : rest);
  return result;
}

CStr CStr::Mid(int start) const {
  if (start < 0) start = 0;
  if (m_pBuffer == nullptr || start >= m_nLength) return CStr("");
  return CStr(m_pBuffer + start);
}

int CStr::Find(const char* sub, int start) const {
  if (m_pBuffer == nullptr || start < 0 || sub == nullptr) return -1;
  if (start > m_nLength || std::strlen(sub) > static_cast<std::size_t>(m_nLength - start)) return -1;
  const char* hit = std::strstr(m_pBuffer + start, sub);
  return hit == nullptr ? -1 : static_cast<int>(hit - m_pBuffer);
}

CStr CStr::Replace(const char* find, const char* with) {
  with = OrEmpty(with);
  if (find == nullptr || *find == '\0' || std::strcmp(find, with) == 0 || m_nLength == 0) return *this;
  const std::size_t findLength = std::strlen(find);
  const std::size_t withLength = std::strlen(with);
  std::size_t hits = 0;
  for (const char* p = std::strstr(m_pBuffer, find); p != nullptr; p = std::strstr(p + findLength, find)) ++hits;
  if (hits == 0) return *this;
  const std::size_t size = m_nLength - hits * findLength + hits * withLength;
  if (size > 0x7FFFFFFEu) return *this;
  char* buffer = static_cast<char*>(SecureAlloc(size + 1));
  if (buffer == nullptr) {
    Release();
    return *this;
  }
  char* out = buffer;
  const char* in = m_pBuffer;
  for (const char* p = std::strstr(in, find); p != nullptr; p = std::strstr(in, find)) {
    std::memcpy(out, in, static_cast<std::size_t>(p - in));
    out += p - in;
    std::memcpy(out, with, withLength);
    out += withLength;
    in = p + findLength;
  }
  std::memcpy(out, in, std::strlen(in) + 1);
  Release();
  m_pBuffer = buffer;
  m_nLength = static_cast<int>(size);
  m_nCapacity = static_cast<int>(size) + 1;
  return *this;
}

CStr CStr::Replace(char from, char to) {
  if (from != to && from != '\0' && to != '\0') {
    for (int i = 0; i < m_nLength; ++i)
      if (m_pBuffer[i] == from) m_pBuffer[i] = to;
  }
  return *this;
}

CStr CStr::MakeLower() {
  for (int i = 0; i < m_nLength; ++i) m_pBuffer[i] = LowerAscii(m_pBuffer[i]);
  return *this;
}

CStr CStr::MakeUpper() {
  for (int i = 0; i < m_nLength; ++i) m_pBuffer[i] = UpperAscii(m_pBuffer[i]);
  return *this;
}

CStr CStr::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  CStr result = FormatV(format, args);
  va_end(args);
  *this = result;
  return result;
}

CStr FormatV(const char* format, va_list args) {
  if (format == nullptr) return CStr("");
  char* work = FormatBuffer();
  if (work == nullptr) return CStr();
  const int written = std::vsnprintf(work, kFormatBufferSize, format, args);
  if (written < 0) {
    work[0] = '\0';
    return CStr("");
  }
  const std::size_t used = written < kFormatBufferSize ? static_cast<std::size_t>(written) : kFormatBufferSize - 1;
  CStr result;
  result.Assign(work, static_cast<int>(used));
  Wipe(work, used);
  return result;
}

CStr StrFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  CStr result = FormatV(format, args);
  va_end(args);
  return result;
}

CStr CStr::Concat(const char* left, int leftLength, const char* right, int rightLength) {
  const std::size_t size = static_cast<std::size_t>(leftLength) + static_cast<std::size_t>(rightLength);
  CStr result;
  if (size > 0x7FFFFFFEu) return result;
  char* buffer = static_cast<char*>(SecureAlloc(size + 1));
  if (buffer == nullptr) return result;
  std::memcpy(buffer, left, static_cast<std::size_t>(leftLength));
  std::memcpy(buffer + leftLength, right, static_cast<std::size_t>(rightLength));
  buffer[size] = '\0';
  result.m_pBuffer = buffer;
  result.m_nLength = static_cast<int>(size);
  result.m_nCapacity = static_cast<int>(size) + 1;
  return result;
}

namespace {

int Length(const char* text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }

}  // namespace

CStr operator+(const CStr& left, const char* right) {
  const int rightLength = Length(right);
  if (rightLength == 0) return left;
  if (left.GetLength() == 0) return CStr(right);
  return CStr::Concat(left, left.GetLength(), right, rightLength);
}

CStr operator+(const char* left, const CStr& right) {
  const int leftLength = Length(left);
  if (right.GetLength() == 0) return CStr(left);
  if (leftLength == 0) return right;
  return CStr::Concat(left, leftLength, right, right.GetLength());
}

CStr operator+(const CStr& left, const CStr& right) {
  if (right.GetLength() == 0) return left;
  if (left.GetLength() == 0) return right;
  return CStr::Concat(left, left.GetLength(), right, right.GetLength());
}

int Compare(const char* a, const char* b) {
  const int result = std::strcmp(OrEmpty(a), OrEmpty(b));
  return (result > 0) - (result < 0);
}
int Compare(const CStr& a, const CStr& b) { return Compare(static_cast<const char*>(a), static_cast<const char*>(b)); }
int Compare(const CStr& a, const char* b) { return Compare(static_cast<const char*>(a), b); }
int Compare(const char* a, const CStr& b) { return Compare(a, static_cast<const char*>(b)); }

// Compares as if both texts had been lowered first, without making copies of them.
int CompareNoCase(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(OrEmpty(a));
  const auto* y = reinterpret_cast<const unsigned char*>(OrEmpty(b));
  for (;; ++x, ++y) {
    const auto cx = static_cast<unsigned char>(LowerAscii(static_cast<char>(*x)));
    const auto cy = static_cast<unsigned char>(LowerAscii(static_cast<char>(*y)));
    if (cx != cy) return cx < cy ? -1 : 1;
    if (cx == 0) return 0;
  }
}
int CompareNoCase(const CStr& a, const CStr& b) {
  return CompareNoCase(static_cast<const char*>(a), static_cast<const char*>(b));
}
int CompareNoCase(const CStr& a, const char* b) { return CompareNoCase(static_cast<const char*>(a), b); }
int CompareNoCase(const char* a, const CStr& b) { return CompareNoCase(a, static_cast<const char*>(b)); }

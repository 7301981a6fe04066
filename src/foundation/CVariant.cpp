/*
 * Holds one value of a type chosen at run time (number, text, byte buffer, borrowed pointer, list
 * of further variants or file object) and turns trees of such values into stream records and back.
 * m_nType decides what m_nValue means and how it is released, so the old value must go while its
 * type still stands. Storing scans folders first, measures with GetStreamSize and then writes with
 * StoreRecord; LoadRecord rebuilds the tree and checks each claimed size before allocating for it.
 * List elements are variants themselves, so copying, measuring, storing and loading all recurse.
 */
#include "corvella/CVariant.h"

#include <cstring>
#include <new>

#include "corvella/CSerialStream.h"
#include "corvella/CVariantContainer.h"
#include "corvella/CVariantFileObject.h"
#include "corvella/SecureMemory.h"
#include "corvella/Status.h"
#include "platform/SecureHeap.h"

namespace {

// Cannot collide with a real result, because GetStreamSize returns at most the header plus
// UINT32_MAX.
constexpr std::uint64_t kCannotStore = UINT64_MAX;
// Each record starts with two bytes of type, two of tag and four of payload size, all
// little-endian; the size does not count the header.
constexpr std::size_t kHeaderBytes = 8;

int CompareByTag(const CVariant& a, const CVariant& b) {
  return a.GetTag() < b.GetTag() ? -1 : (a.GetTag() > b.GetTag() ? 1 : 0);
}

// Payload width of the fixed-width types; 0 for every other type.
unsigned int FixedWidth(unsigned short type) {
  switch (type) {
    case CVT_BYTE: return 1;
    case CVT_WORD: return 2;
    case CVT_LONG:
    case CVT_LONG2: return 4;
    case CVT_QWORD: return 8;
    default: return 0;
  }
}

// Types whose value is an owned byte buffer: CVT_BINARY and every code without a meaning.
bool IsBufferType(unsigned short type) {
  switch (type) {
    case CVT_EMPTY:
    case CVT_CONTAINER:
    case CVT_BYTE:
    case CVT_WORD:
    case CVT_LONG:
    case CVT_LONG2:
    case CVT_QWORD:
    case CVT_REFERENCE:
    case CVT_STRING:
    case CVT_FILEOBJECT: return false;
    default: return true;
  }
}

// Lowest byte first whatever the host's byte order: 0x1234 in two bytes becomes 34 12.
void PutLE(std::uint8_t* out, std::uint64_t value, unsigned int bytes) {
  for (unsigned int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Walks from the highest byte down, so 34 12 gives 0x12 first and then 0x1234. Bytes beyond the
// given width stay zero in the result.
std::uint64_t GetLE(const std::uint8_t* in, unsigned int bytes) {
  std::uint64_t value = 0;
  for (unsigned int i = bytes; i-- > 0;) value = value << 8 | in[i];
  return value;
}

}  // namespace

CVariant::CVariant() : m_nType(CVT_EMPTY), m_nTag(0), m_nLength(0), m_nValue(0), m_nValueHigh(0) {}

CVariant::CVariant(const CVariant& other) : CVariant() { CopyFrom(other); }

CVariant::~CVariant() { ReleaseValue(); }

CVariant& CVariant::operator=(const CVariant& other) {
  if (this == &other) return *this;
  // The copy is made before the old value goes: other may live inside it.
  CVariant copy;
  copy.CopyFrom(other);
  // Frees the old value, so after the swap the temporary is left with nothing to release but still
  // receives the old tag.
  SetType(CVT_EMPTY);
  Swap(copy);
  return *this;
}

// Overwrites the fields without releasing them, so the target must hold no value yet. The copy
// constructor, assignment and CopyList all call it on freshly constructed variants.
bool CVariant::CopyFrom(const CVariant& other) {
  m_nTag = other.m_nTag;
  const unsigned short type = other.m_nType;
  if (FixedWidth(type) != 0) {
    m_nType = type;
    m_nValue = other.m_nValue;
    m_nValueHigh = other.m_nValueHigh;
    return true;
  }
  switch (type) {
    case CVT_EMPTY: return true;
    // Only the pointer and length are copied. Both variants then refer to the same bytes, which
    // neither of them frees, so the memory has to outlive both.
    case CVT_REFERENCE:
      m_nType = type;
      m_nValue = other.m_nValue;
      m_nLength = other.m_nLength;
      return true;
    case CVT_CONTAINER: {
      SetType(CVT_CONTAINER);
      List* list = ListValue();
      const List* source = other.ListValue();
      if (list == nullptr) return false;
      if (source == nullptr) return true;
      if (CopyList(list, source)) return true;
      // Discards the list along with whatever elements were already copied, so a failed copy is
      // empty rather than partial.
      SetType(CVT_EMPTY);
      return false;
    }
    case CVT_FILEOBJECT: {
      const CVariantFileObject* source = other.GetFileObject();
      m_nType = type;
      if (source == nullptr) return true;
      auto* object = new (std::nothrow) CVariantFileObject(*source);
      m_nValue = reinterpret_cast<std::uintptr_t>(object);
      return object != nullptr;
    }
    default: break;
  }
  // Texts and buffers.
  m_nType = type;
  const void* data = reinterpret_cast<const void*>(other.m_nValue);
  // An empty source keeps its type with a null pointer and length 0. The text "" does not end
  // here, since its length counts the terminator and is 1.
  if (data == nullptr || other.m_nLength == 0) return true;
  void* copy = SecureAlloc(other.m_nLength);
  if (copy == nullptr) {
    m_nType = CVT_EMPTY;
    return false;
  }
  std::memcpy(copy, data, other.m_nLength);
  m_nValue = reinterpret_cast<std::uintptr_t>(copy);
  m_nLength = other.m_nLength;
  return true;
}

// Reads m_nType to choose the way of freeing, so it must run before the type changes. Type and tag
// are left alone; the caller sets the new type.
void CVariant::ReleaseValue() {
  void* pointer = reinterpret_cast<void*>(m_nValue);
  if (pointer != nullptr) {
    if (m_nType == CVT_CONTAINER) {
      DeleteList(static_cast<List*>(pointer));
    } else if (m_nType == CVT_FILEOBJECT) {
      // Numbers also arrive here with a nonzero m_nValue, as do references. The type test is what
      // keeps them from being freed as pointers.
      delete static_cast<CVariantFileObject*>(pointer);
    } else if (m_nType == CVT_STRING || IsBufferType(m_nType)) {
      SecureFree(pointer);
    }
  }
  m_nValue = 0;
  m_nValueHigh = 0;
  m_nLength = 0;
}

// Drops the current value even if the type stays the same. Containers and file objects get their
// object at once; if that allocation fails, the type is set but the pointer is null, so users of
// either must test for null.
void CVariant::SetType(unsigned short type) {
  ReleaseValue();
  m_nType = type;
  if (type == CVT_CONTAINER) {
    m_nValue = reinterpret_cast<std::uintptr_t>(NewList());
  } else if (type == CVT_FILEOBJECT) {
    m_nValue = reinterpret_cast<std::uintptr_t>(new (std::nothrow) CVariantFileObject());
  }
}

// The tag survives a clear; only the type and value are reset.
void CVariant::Clear() { SetType(CVT_EMPTY); }

void CVariant::SetByte(std::uint8_t value) {
  SetType(CVT_BYTE);
  m_nValue = value;
}

void CVariant::SetWord(std::uint16_t value) {
  SetType(CVT_WORD);
  m_nValue = value;
}

void CVariant::SetLong(std::uint32_t value) {
  SetType(CVT_LONG);
  m_nValue = value;
}

void CVariant::SetQWord(std::uint64_t value) {
  SetType(CVT_QWORD);
  // The value is kept in two 32-bit halves because m_nValue is only as wide as a pointer:
  // 0x0000000500000007 is stored as low 7 and high 5.
  m_nValue = static_cast<std::uint32_t>(value);
  m_nValueHigh = static_cast<std::uint32_t>(value >> 32);
}

// A null text yields type CVT_STRING with a null pointer and length 0, unlike "", which has a
// one-byte buffer. If the copy cannot be made the variant ends up CVT_EMPTY, which
// CVariantContainer::SetString uses to notice the failure.
void CVariant::SetString(const char* text) {
  // The text may be this variant's own: it is copied before the old value goes.
  const std::size_t size = text != nullptr ? std::strlen(text) + 1 : 0;
  char* copy = nullptr;
  if (text != nullptr) {
    copy = size <= UINT32_MAX ? static_cast<char*>(SecureAlloc(size)) : nullptr;
    if (copy == nullptr) {
      Clear();
      return;
    }
    std::memcpy(copy, text, size);
  }
  SetType(CVT_STRING);
  m_nValue = reinterpret_cast<std::uintptr_t>(copy);
  m_nLength = static_cast<unsigned int>(size);
}

// Borrows the memory: nothing is copied or freed, so the caller must keep the bytes alive while
// the reference is in use. A null pointer forces the length to 0.
void CVariant::SetReference(const void* data, unsigned int length) {
  SetType(CVT_REFERENCE);
  m_nValue = reinterpret_cast<std::uintptr_t>(data);
  m_nLength = data != nullptr ? length : 0;
}

// A count of zero or less gives an empty CVT_BINARY, while a failed allocation gives CVT_EMPTY, so
// the type tells the two apart.
void CVariant::AllocBinary(int n) {
  SetType(CVT_BINARY);
  if (n <= 0) return;
  void* buffer = SecureAlloc(static_cast<std::size_t>(n));
  if (buffer == nullptr) {
    Clear();
    return;
  }
  std::memset(buffer, 0, static_cast<std::size_t>(n));
  m_nValue = reinterpret_cast<std::uintptr_t>(buffer);
  m_nLength = static_cast<unsigned int>(n);
}

void CVariant::SetBinary(const void* data, int n) {
  if (data == nullptr || n <= 0) {
    SetType(CVT_BINARY);
    return;
  }
  // Copied before SetType frees the old value, because data may point into this variant's own
  // buffer.
  void* buffer = SecureAlloc(static_cast<std::size_t>(n));
  if (buffer != nullptr) std::memcpy(buffer, data, static_cast<std::size_t>(n));
  SetType(CVT_BINARY);
  if (buffer == nullptr) {
    Clear();
    return;
  }
  m_nValue = reinterpret_cast<std::uintptr_t>(buffer);
  m_nLength = static_cast<unsigned int>(n);
}

// A variant of any type other than CVT_BINARY is replaced by the new bytes instead of being
// extended. If the total does not fit 32 bits or memory runs out, the existing value stays
// unchanged.
void CVariant::AppendBinary(const void* data, int n) {
  if (data == nullptr || n <= 0) return;
  if (m_nType != CVT_BINARY) {
    SetBinary(data, n);
    return;
  }
  const std::uint64_t total = static_cast<std::uint64_t>(m_nLength) + static_cast<std::uint64_t>(n);
  if (total > UINT32_MAX) return;
  auto* buffer = static_cast<std::uint8_t*>(SecureAlloc(static_cast<std::size_t>(total)));
  if (buffer == nullptr) return;
  if (m_nLength != 0) std::memcpy(buffer, reinterpret_cast<const void*>(m_nValue), m_nLength);
  std::memcpy(buffer + m_nLength, data, static_cast<std::size_t>(n));
  // The old buffer goes only after both copies, since data may point into it.
  SecureFree(reinterpret_cast<void*>(m_nValue));
  m_nValue = reinterpret_cast<std::uintptr_t>(buffer);
  m_nLength = static_cast<unsigned int>(total);
}

// Exchanges the raw fields, tag included, without allocating, so it cannot fail. Ownership moves
// with the pointers; SetItem and the sort rely on this to move elements cheaply.
void CVariant::Swap(CVariant& other) {
  if (this == &other) return;
  const unsigned short type = m_nType, tag = m_nTag;
  const unsigned int length = m_nLength, high = m_nValueHigh;
  const std::uintptr_t value = m_nValue;
  m_nType = other.m_nType;
  m_nTag = other.m_nTag;
  m_nLength = other.m_nLength;
  m_nValue = other.m_nValue;
  m_nValueHigh = other.m_nValueHigh;
  other.m_nType = type;
  other.m_nTag = tag;
  other.m_nLength = length;
  other.m_nValue = value;
  other.m_nValueHigh = high;
}

std::uint8_t CVariant::GetByte() const { return m_nType == CVT_BYTE ? static_cast<std::uint8_t>(m_nValue) : 0; }

std::uint16_t CVariant::GetWord() const { return m_nType == CVT_WORD ? static_cast<std::uint16_t>(m_nValue) : 0; }

std::uint32_t CVariant::GetLong() const {
  return m_nType == CVT_LONG || m_nType == CVT_LONG2 ? static_cast<std::uint32_t>(m_nValue) : 0;
}

std::uint64_t CVariant::GetQWord() const {
  // Joins the halves again; the low one is cast to 32 bits first so that it cannot spill into the
  // high half.
  return m_nType == CVT_QWORD ? static_cast<std::uint64_t>(m_nValueHigh) << 32 | static_cast<std::uint32_t>(m_nValue) : 0;
}

const char* CVariant::GetString() const {
  return m_nType == CVT_STRING ? reinterpret_cast<const char*>(m_nValue) : nullptr;
}

// Containers, file objects and numbers yield null, because their m_nValue is not a pointer to
// plain bytes.
const void* CVariant::GetData() const {
  if (m_nType == CVT_STRING || m_nType == CVT_REFERENCE || IsBufferType(m_nType)) {
    return reinterpret_cast<const void*>(m_nValue);
  }
  return nullptr;
}

void* CVariant::GetData() { return const_cast<void*>(static_cast<const CVariant*>(this)->GetData()); }

const CVariant::List* CVariant::GetList() const { return ListValue(); }

CVariantFileObject* CVariant::GetFileObject() const {
  return m_nType == CVT_FILEOBJECT ? reinterpret_cast<CVariantFileObject*>(m_nValue) : nullptr;
}

// ---- Lists ----

CVariant::List* CVariant::NewList() {
  List* list = new (std::nothrow) List;
  // A new list sorts by tag with QuickSort until told otherwise, and its zero grow step selects
  // the automatic one.
  if (list != nullptr) *list = List{&CompareByTag, &CVariantContainer::QuickSort, nullptr, 0, 0, 0};
  return list;
}

void CVariant::DeleteList(List* list) {
  if (list == nullptr) return;
  // Runs the element destructors first, which frees nested lists and buffers before the block
  // holding them goes.
  SetListCount(list, 0);
  SecureFree(list->pData);
  delete list;
}

// Shrinking destroys the surplus elements but keeps the block; growing constructs empty ones. A
// failure leaves the list as it was. Growing may move the block, so element pointers taken earlier
// must not be used afterwards.
bool CVariant::SetListCount(List* list, int count) {
  if (count < 0) return false;
  if (count <= list->nCount) {
    for (int i = count; i < list->nCount; ++i) list->pData[i].~CVariant();
    list->nCount = count;
    return true;
  }
  if (count > list->nAllocated) {
    std::int64_t allocated = count;
    // The first allocation is exact; later ones add spare room. With 10 elements in 10 slots, a
    // request for 11 uses step 4 and allocates 14. A request for 50 exceeds that and gets exactly
    // 50.
    if (list->pData != nullptr) {
      int step = list->nGrowBy;
      if (step == 0) {
        step = list->nCount / 8;
        step = step < 4 ? 4 : (step > 1024 ? 1024 : step);
      }
      const std::int64_t grown = static_cast<std::int64_t>(list->nAllocated) + step;
      if (grown > allocated && grown <= INT32_MAX) allocated = grown;
    }
    if (static_cast<std::uint64_t>(allocated) > SIZE_MAX / sizeof(CVariant)) return false;
    // Elements are relocated bit for bit (a variant holds no pointer to itself); a large array
    // grows in place without a copy.
    auto* data = static_cast<CVariant*>(CSecureHeap::Process().Reallocate(
        list->pData, sizeof(CVariant) * static_cast<std::size_t>(list->nCount),
        sizeof(CVariant) * static_cast<std::size_t>(allocated)));
    if (data == nullptr) return false;
    list->pData = data;
    list->nAllocated = static_cast<int>(allocated);
  }
  for (int i = list->nCount; i < count; ++i) new (&list->pData[i]) CVariant();
  list->nCount = count;
  return true;
}

// The target must be empty, since CopyFrom would overwrite existing elements without freeing them.
// The grow step is not taken over. After a failure the target is an empty list that still belongs
// to its owner.
bool CVariant::CopyList(List* target, const List* source) {
  target->pfnCompare = source->pfnCompare;
  target->pfnSort = source->pfnSort;
  if (!SetListCount(target, source->nCount)) return false;
  for (int i = 0; i < source->nCount; ++i) {
    if (!target->pData[i].CopyFrom(source->pData[i])) {
      SetListCount(target, 0);
      return false;
    }
  }
  return true;
}

// ---- Streams ----

std::uint64_t CVariant::GetStreamSize(int depth) const {
  std::uint64_t payload = 0;
  switch (m_nType) {
    case CVT_EMPTY:
    case CVT_REFERENCE: break;
    case CVT_STRING: payload = CSerialStream::CountedStringSize(TextLength()); break;
    case CVT_CONTAINER: {
      // LoadRecord applies the same limit, so a tree too deep to be read back is refused before it
      // is written.
      if (depth >= kVariantMaxNesting) return kCannotStore;
      // The element count takes four bytes ahead of the elements. A container with one CVT_BYTE
      // and one CVT_LONG has a payload of 4 + 9 + 12 = 25 bytes.
      payload = 4;
      if (const List* list = ListValue()) {
        for (int i = 0; i < list->nCount; ++i) {
          const std::uint64_t size = list->pData[i].GetStreamSize(depth + 1);
          if (size == kCannotStore) return kCannotStore;
          payload += size;
          // Tested after each element, so the running sum stays far from overflowing 64 bits.
          if (payload > UINT32_MAX) return kCannotStore;
        }
      }
      break;
    }
    case CVT_FILEOBJECT: {
      const CVariantFileObject* object = GetFileObject();
      if (object == nullptr) return kCannotStore;
      payload = object->GetObjectStreamSize(depth);
      if (payload == kCannotStore) return kCannotStore;
      break;
    }
    default: payload = FixedWidth(m_nType) != 0 ? FixedWidth(m_nType) : m_nLength; break;
  }
  return payload > UINT32_MAX ? kCannotStore : kHeaderBytes + payload;
}

// m_nLength counts the terminator, which is not stored: "abc" has length 4 here and goes out as 3
// characters. A null text counts as 0.
std::uint32_t CVariant::TextLength() const {
  return m_nValue != 0 && m_nLength != 0 ? m_nLength - 1 : 0;
}

// Builds the header and any small fixed part in head, writes them, then the payload, then child
// records one level deeper. The header precedes the payload, so the size of a container or file
// object must be measured beforehand.
unsigned int CVariant::StoreRecord(CSerialStream& stream, int depth) const {
  // Header, fixed value, string prefix and element count go out in one write.
  std::uint8_t head[kHeaderBytes + 8];
  std::size_t headBytes = kHeaderBytes;
  const void* payload = nullptr;
  std::size_t payloadBytes = 0;
  std::uint64_t size = 0;
  const unsigned int width = FixedWidth(m_nType);
  if (width != 0) {
    size = width;
    const std::uint64_t value = static_cast<std::uint64_t>(m_nValueHigh) << 32 | static_cast<std::uint32_t>(m_nValue);
    PutLE(head + kHeaderBytes, value, width);
    headBytes += width;
  } else if (m_nType == CVT_STRING) {
    const std::uint32_t length = TextLength();
    size = CSerialStream::CountedStringSize(length);
    // Lengths below 255 use one prefix byte. Longer ones use FF and four more bytes, so 300
    // becomes FF 2C 01 00 00. The result has to agree with CountedStringSize, or the size check at
    // the end fails.
    if (length < 255) {
      head[kHeaderBytes] = static_cast<std::uint8_t>(length);
      headBytes += 1;
    } else {
      head[kHeaderBytes] = 0xFF;
      PutLE(head + kHeaderBytes + 1, length, 4);
      headBytes += 5;
    }
    payload = reinterpret_cast<const void*>(m_nValue);
    payloadBytes = length;
  } else if (m_nType == CVT_CONTAINER || m_nType == CVT_FILEOBJECT) {
    const std::uint64_t total = GetStreamSize(depth);
    if (total == kCannotStore) {
      return stream.SetError(m_nType == CVT_FILEOBJECT && GetFileObject() == nullptr ? RESULT_OUT_OF_MEMORY
                                                                                     : RESULT_OUT_OF_RANGE);
    }
    size = total - kHeaderBytes;
    if (m_nType == CVT_CONTAINER) {
      const List* list = ListValue();
      PutLE(head + kHeaderBytes, list != nullptr ? static_cast<std::uint32_t>(list->nCount) : 0, 4);
      headBytes += 4;
    }
  } else if (m_nType != CVT_EMPTY && m_nType != CVT_REFERENCE) {
    size = m_nLength;
    payload = reinterpret_cast<const void*>(m_nValue);
    payloadBytes = payload != nullptr ? m_nLength : 0;
    // Refuses a buffer that claims a length but has no memory, as the header would announce bytes
    // that never follow.
    if (payloadBytes != size) return stream.SetError(RESULT_OUT_OF_RANGE);
  }
  PutLE(head, m_nType, 2);
  PutLE(head + 2, m_nTag, 2);
  PutLE(head + 4, size, 4);
  const std::uint64_t start = stream.GetCount();
  if (stream.Write(head, headBytes) != RESULT_OK) return stream.GetError() != RESULT_OK ? stream.GetError() : RESULT_MISSING_ARGUMENT;
  if (payloadBytes != 0 && stream.Write(payload, payloadBytes) != RESULT_OK) return stream.GetError();
  if (m_nType == CVT_CONTAINER) {
    if (const List* list = ListValue()) {
      for (int i = 0; i < list->nCount; ++i) {
        if (list->pData[i].StoreRecord(stream, depth + 1) != RESULT_OK) return stream.GetError();
      }
    }
  } else if (m_nType == CVT_FILEOBJECT) {
    if (GetFileObject()->StoreObject(stream, depth) != RESULT_OK) return stream.GetError();
  }
  // A file that changed between measuring and writing would leave a record whose size lies.
  if (stream.GetCount() - start != kHeaderBytes + size) return stream.SetError(RESULT_MISSING_ARGUMENT);
  return stream.GetError();
}

// Leaves the variant empty with tag 0, so no half-loaded value survives. Each enclosing LoadRecord
// fails in turn and clears its own level, up to the top.
unsigned int CVariant::Fail(CSerialStream& stream, unsigned int code) {
  Clear();
  m_nTag = 0;
  stream.SetError(code != RESULT_OK ? code : RESULT_MISSING_ARGUMENT);
  return stream.GetError();
}

// Reads one record. The limit is the number of bytes the enclosing container has left, header
// included, so a child cannot claim more than its parent holds. Only the top-level call may ask
// for a container; children can be of any type.
unsigned int CVariant::LoadRecord(CSerialStream& stream, int depth, std::uint64_t limit, bool containerOnly) {
  Clear();
  std::uint8_t head[kHeaderBytes + 8];
  // Also keeps limit - kHeaderBytes below from wrapping around.
  if (limit < kHeaderBytes) return Fail(stream, RESULT_MISSING_ARGUMENT);
  if (stream.Read(head, kHeaderBytes) != RESULT_OK) return Fail(stream, RESULT_MISSING_ARGUMENT);
  const auto type = static_cast<unsigned short>(GetLE(head, 2));
  const auto tag = static_cast<unsigned short>(GetLE(head + 2, 2));
  const std::uint64_t size = GetLE(head + 4, 4);
  if (size > limit - kHeaderBytes || size > stream.GetRemaining()) return Fail(stream, RESULT_MISSING_ARGUMENT);
  if (containerOnly && type != CVT_CONTAINER) return Fail(stream, RESULT_MISSING_ARGUMENT);

  const unsigned int width = FixedWidth(type);
  if (width != 0) {
    if (size != width || stream.Read(head + kHeaderBytes, width) != RESULT_OK) return Fail(stream, RESULT_MISSING_ARGUMENT);
    const std::uint64_t value = GetLE(head + kHeaderBytes, width);
    SetType(type);
    m_nValue = static_cast<std::uint32_t>(value);
    m_nValueHigh = static_cast<std::uint32_t>(value >> 32);
    m_nTag = tag;
    return RESULT_OK;
  }
  // For containers and file objects this already creates the object that the cases below fill.
  SetType(type);
  m_nTag = tag;
  switch (type) {
    case CVT_EMPTY:
    // A reference is stored without its bytes, so it returns with type and tag but a null pointer.
    case CVT_REFERENCE:
      if (size != 0) return Fail(stream, RESULT_MISSING_ARGUMENT);
      return RESULT_OK;
    case CVT_STRING: {
      std::uint32_t length = 0, prefixBytes = 0;
      // Even an empty text needs its prefix byte, so size 0 is malformed. Prefix and characters
      // together must fill the payload exactly.
      if (size == 0 || stream.ReadStringLength(length, prefixBytes) != RESULT_OK ||
          static_cast<std::uint64_t>(prefixBytes) + length != size) {
        return Fail(stream, RESULT_MISSING_ARGUMENT);
      }
      std::uint8_t* text = nullptr;
      if (stream.ReadAllocated(length, 1, text) != RESULT_OK) return Fail(stream, RESULT_MISSING_ARGUMENT);
      m_nValue = reinterpret_cast<std::uintptr_t>(text);
      // Measured from the loaded text, so an embedded zero byte ends it: the bytes a, b, 0, c give
      // length 3 including the terminator.
      m_nLength = static_cast<unsigned int>(std::strlen(reinterpret_cast<const char*>(text)) + 1);
      return RESULT_OK;
    }
    case CVT_CONTAINER: {
      std::uint32_t count = 0;
      // Each element needs at least its 8-byte header, which bounds the count: a payload of 100
      // bytes can hold at most (100 - 4) / 8 = 12 elements. This bound also makes the count fit an
      // int.
      if (depth >= kVariantMaxNesting || size < 4 || stream.ReadDWORD(count) != RESULT_OK ||
          count > (size - 4) / kHeaderBytes) {
        return Fail(stream, RESULT_MISSING_ARGUMENT);
      }
      List* list = ListValue();
      if (list == nullptr) return Fail(stream, RESULT_OUT_OF_MEMORY);
      // With a known end the count is proven small enough by the size check; otherwise the
      // list grows with the elements that actually arrive.
      const bool endKnown = stream.GetRemaining() != CSerialStream::kUnknownRemaining;
      if (endKnown && !SetListCount(list, static_cast<int>(count))) return Fail(stream, RESULT_OUT_OF_MEMORY);
      std::uint64_t left = size - 4;
      for (std::uint32_t i = 0; i < count; ++i) {
        if (static_cast<int>(i) == list->nCount) {
          // Without a known end the list grows to 4096, 8192, 16384 and so on, capped at count so
          // that it finishes with exactly that many elements.
          const std::uint64_t want = i < 2048 ? 4096 : static_cast<std::uint64_t>(i) * 2;
          if (!SetListCount(list, static_cast<int>(want < count ? want : count))) return Fail(stream, RESULT_OUT_OF_MEMORY);
        }
        const std::uint64_t start = stream.GetCount();
        if (list->pData[i].LoadRecord(stream, depth + 1, left, false) != RESULT_OK) return Fail(stream, stream.GetError());
        // Charges the bytes the child really consumed, header included, against what remains for
        // its siblings.
        left -= stream.GetCount() - start;
      }
      // Leftover bytes mean the sizes do not add up; going on would start the next record at the
      // wrong position.
      if (left != 0) return Fail(stream, RESULT_MISSING_ARGUMENT);
      return RESULT_OK;
    }
    case CVT_FILEOBJECT: {
      CVariantFileObject* object = GetFileObject();
      if (object == nullptr) return Fail(stream, RESULT_OUT_OF_MEMORY);
      const std::uint64_t start = stream.GetCount();
      if (object->LoadObject(stream, depth, size) != RESULT_OK) return Fail(stream, stream.GetError());
      if (stream.GetCount() - start != size) return Fail(stream, RESULT_MISSING_ARGUMENT);
      return RESULT_OK;
    }
    default: {
      // Type codes without a meaning here are kept as raw buffers too, so StoreRecord can write
      // them back with the same type and bytes.
      if (size == 0) return RESULT_OK;
      std::uint8_t* buffer = nullptr;
      if (stream.ReadAllocated(static_cast<std::size_t>(size), 0, buffer) != RESULT_OK) return Fail(stream, stream.GetError());
      m_nValue = reinterpret_cast<std::uintptr_t>(buffer);
      m_nLength = static_cast<unsigned int>(size);
      return RESULT_OK;
    }
  }
}

unsigned int CVariant::Serialize(CSerialStream& stream) {
  switch (stream.GetMode()) {
    case CSerialStream::modeStore: {
      if (stream.GetError() != RESULT_OK) return stream.GetError();
      // Folders are scanned before anything is measured or written, so a scan error stops the
      // store before the first byte.
      const unsigned int scanned = ScanFileObjects(0);
      if (scanned != RESULT_OK) return stream.SetError(scanned);
      StoreRecord(stream, 0);
      return stream.GetError();
    }
    case CSerialStream::modeLoad: {
      // A container object keeps its type whatever the stream holds.
      const bool containerOnly = dynamic_cast<CVariantContainer*>(this) != nullptr;
      LoadRecord(stream, 0, CSerialStream::kUnknownRemaining, containerOnly);
      return stream.GetError();
    }
    default: return stream.SetError(RESULT_WRONG_STREAM_MODE);
  }
}

unsigned int CVariant::ScanFileObjects(int depth) {
  if (m_nType == CVT_FILEOBJECT) {
    CVariantFileObject* object = GetFileObject();
    return object != nullptr && object->IsFolder() ? object->ScanFolder(0) : RESULT_OK;
  }
  // Too deep a tree is passed over without an error here; GetStreamSize reports it once storing
  // begins.
  if (m_nType != CVT_CONTAINER || depth >= kVariantMaxNesting) return RESULT_OK;
  if (List* list = ListValue()) {
    for (int i = 0; i < list->nCount; ++i) {
      const unsigned int result = list->pData[i].ScanFileObjects(depth + 1);
      if (result != RESULT_OK) return result;
    }
  }
  return RESULT_OK;
}

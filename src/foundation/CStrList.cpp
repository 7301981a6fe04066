/*
 * Keeps an array of CStr records in one secure heap block that grows on demand. Add and Append go
 * through SetAtGrow, which calls Grow for an index past the end. Grow zeroes new records as they
 * come into use, so each slot below m_nCount is a valid string that can be assigned or destroyed.
 */
#include "corvella/CStrList.h"

#include <cstring>
#include <new>

#include "corvella/SecureMemory.h"
#include "platform/SecureHeap.h"

namespace {
int CompareCase(const CStr& a, const CStr& b) { return Compare(a, b); }

// An all-zero CStr is the string without buffer, so zeroed element records need no
// construction.
void ZeroElements(CStr* first, int count) {
  if (count > 0) std::memset(static_cast<void*>(first), 0, sizeof(CStr) * static_cast<std::size_t>(count));
}
}  // namespace

CStrList::CStrList()
    : m_pfnCompare(&CompareCase), m_nReserved(0), m_pData(nullptr), m_nCount(0), m_nAllocated(0), m_nGrowBy(0) {}

CStrList::CStrList(const CStrList& other) : CStrList() { *this = other; }

CStrList::~CStrList() { RemoveAll(); }

CStrList& CStrList::operator=(const CStrList& other) {
  if (this == &other) return *this;
  RemoveAll();
  Append(other);
  m_pfnCompare = other.m_pfnCompare;
  m_nReserved = other.m_nReserved;
  return *this;
}

// Raises the element count as well as the capacity and never shrinks. On failure the old block and
// count stay as they were, which Add detects by the unchanged count.
bool CStrList::Grow(int newCount) {
  if (newCount <= m_nCount) return true;
  if (m_pData == nullptr) {
    auto* data = static_cast<CStr*>(SecureAlloc(sizeof(CStr) * static_cast<std::size_t>(newCount)));
    if (data == nullptr) return false;
    ZeroElements(data, newCount);
    m_pData = data;
    m_nCount = m_nAllocated = newCount;
    return true;
  }
  if (newCount > m_nAllocated) {
    int step = m_nGrowBy;
    // The automatic step is an eighth of the count, kept within 4 to 1024: 10 elements give 4, 100
    // give 12.
    if (step == 0) {
      step = m_nCount / 8;
      step = step < 4 ? 4 : (step > 1024 ? 1024 : step);
    }
    const long long wanted = static_cast<long long>(m_nAllocated) + step;
    const int allocated = wanted > newCount ? static_cast<int>(wanted > 0x7FFFFFFF ? newCount : wanted) : newCount;
    // Element records move bit for bit; a large array grows in place without a copy.
    auto* data = static_cast<CStr*>(CSecureHeap::Process().Reallocate(
        m_pData, sizeof(CStr) * static_cast<std::size_t>(m_nCount), sizeof(CStr) * static_cast<std::size_t>(allocated)));
    if (data == nullptr) return false;
    ZeroElements(data + m_nCount, newCount - m_nCount);
    m_pData = data;
    m_nAllocated = allocated;
    m_nCount = newCount;
    return true;
  }
  // Spare slots were left unzeroed when the block grew, so they must be cleared before they count
  // as strings.
  ZeroElements(m_pData + m_nCount, newCount - m_nCount);
  m_nCount = newCount;
  return true;
}

int CStrList::Add(const CStr& value) {
  const int index = m_nCount;
  SetAtGrow(index, value);
  return m_nCount > index ? index : -1;
}

void CStrList::SetAtGrow(int index, const CStr& value) {
  // The largest int is refused because index + 1 would overflow.
  if (index < 0 || index == 0x7FFFFFFF) return;
  if (index >= m_nCount && !Grow(index + 1)) return;
  m_pData[index] = value;
}

CStr CStrList::GetAt(int index) const {
  if (index < 0 || index >= m_nCount) return CStr();
  return m_pData[index];
}

void CStrList::Append(const CStrList& other) {
  // Counted up front so that appending a list to itself terminates.
  const int count = other.m_nCount;
  // The temporary keeps the text alive when a self-append makes Grow move the elements.
  for (int i = 0; i < count; ++i) Add(CStr(other.m_pData[i]));
}

void CStrList::RemoveAll() {
  for (int i = 0; i < m_nCount; ++i) m_pData[i].~CStr();
  SecureFree(m_pData);
  m_pData = nullptr;
  m_nCount = 0;
  m_nAllocated = 0;
}

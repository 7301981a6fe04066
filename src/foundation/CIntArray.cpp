/*
 * Grows an int array on demand: SetAtGrow enlarges the block, zeroes any gap and stores the value.
 */
#include "corvella/CIntArray.h"

#include <cstdlib>
#include <cstring>

#include "ArrayGrowth.h"

CIntArray::~CIntArray() { RemoveAll(); }

bool CIntArray::SetAtGrow(int index, int value) {
  // The largest int is refused because index + 1 would overflow.
  if (index < 0 || index == 0x7FFFFFFF) return false;
  if (index >= m_nAllocated) {
    const int allocated = GrownCapacity(m_nAllocated, m_nSize, m_nGrowBy, index + 1);
    void* data = std::realloc(m_pData, sizeof(int) * static_cast<std::size_t>(allocated));
    // A failed realloc leaves the old block valid, so the array stays unchanged.
    if (data == nullptr) return false;
    m_pData = static_cast<int*>(data);
    m_nAllocated = allocated;
  }
  if (index >= m_nSize) {
    // With size 2 and index 5, elements 2 to 5 are zeroed.
    std::memset(m_pData + m_nSize, 0, sizeof(int) * static_cast<std::size_t>(index + 1 - m_nSize));
    m_nSize = index + 1;
  }
  m_pData[index] = value;
  return true;
}

void CIntArray::RemoveAll() {
  std::free(m_pData);
  m_pData = nullptr;
  m_nSize = m_nAllocated = 0;
}

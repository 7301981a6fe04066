// CIntArray: a growable array of int that grows on demand when an index past its end is
// written.
#pragma once

#include "corvella/CorvellaExport.h"

class CORVELLA_API CIntArray {
 public:
  CIntArray() = default;
  ~CIntArray();
  CIntArray(const CIntArray&) = delete;
  CIntArray& operator=(const CIntArray&) = delete;

  int GetSize() const { return m_nSize; }
  // Elements the array has room for (at least GetSize()).
  int GetAllocated() const { return m_nAllocated; }
  // Step by which the room grows; 0 picks it from the size (size/8, from 4 to 1024).
  void SetGrowBy(int growBy) { m_nGrowBy = growBy < 0 ? 0 : growBy; }
  int GetGrowBy() const { return m_nGrowBy; }

  // Element index; 0 for an index outside the array.
  int GetAt(int index) const { return index >= 0 && index < m_nSize ? m_pData[index] : 0; }
  // Writes element index, first growing the array to index+1 elements (new elements 0) when it
  // is shorter. False, with nothing changed, for a negative index or when it cannot grow.
  bool SetAtGrow(int index, int value);
  // Empties the array and releases its room.
  void RemoveAll();

 private:
  int* m_pData = nullptr;
  int m_nSize = 0;
  int m_nAllocated = 0;
  int m_nGrowBy = 0;
};

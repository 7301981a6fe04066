// CStrList: a growable list of CStr whose element array comes from the secure allocator.
#pragma once

#include "corvella/CStr.h"
#include "corvella/CorvellaExport.h"

class CORVELLA_API CStrList {
 public:
  using CompareFunction = int (*)(const CStr&, const CStr&);

  // Empty list comparing with the case-sensitive CStr comparison.
  CStrList();
  CStrList(const CStrList& other);
  ~CStrList();
  // Replaces the elements by copies of other's and takes over its comparison function.
  CStrList& operator=(const CStrList& other);

  int GetCount() const { return m_nCount; }
  // Elements the array has room for (at least GetCount()).
  int GetAllocated() const { return m_nAllocated; }
  // Step by which the array grows; 0 picks it from the count (count/8, from 4 to 1024).
  void SetGrowBy(int growBy) { m_nGrowBy = growBy < 0 ? 0 : growBy; }
  CompareFunction GetCompareFunction() const { return m_pfnCompare; }
  void SetCompareFunction(CompareFunction compare) { m_pfnCompare = compare; }

  // Appends value; returns its index, or -1 when the list could not grow.
  int Add(const CStr& value);
  // Grows the list to index+1 elements when needed (new elements are empty), then assigns
  // value to element index. A negative index, or a list that cannot grow, changes nothing.
  void SetAtGrow(int index, const CStr& value);
  // Copy of element index; the empty text (no buffer) for an index outside the list.
  CStr GetAt(int index) const;
  // Adds a copy of each element of other, in order.
  void Append(const CStrList& other);
  // Wipes and releases every element, then the array.
  void RemoveAll();

 private:
  bool Grow(int newCount);

  CompareFunction m_pfnCompare;
  int m_nReserved;
  CStr* m_pData;
  int m_nCount;
  int m_nAllocated;
  int m_nGrowBy;
};

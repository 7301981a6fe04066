// CVariantContainer: a CVariant that holds a list and offers access to it by tag (the first
// element with a tag wins). It always has a list: Clear leaves a new empty one.
//
// A container can be attached to the list of another variant (Attach); it then shares that
// list and never frees it. Detach forgets the shared list and starts a new empty one.
#pragma once

#include "corvella/CStr.h"
#include "corvella/CVariant.h"
#include "corvella/CorvellaExport.h"

class CORVELLA_API CVariantContainer : public CVariant {
 public:
  // An empty list, not attached.
  CVariantContainer();
  // A copy of other's list (not attached, whatever other is).
  CVariantContainer(const CVariantContainer& other);
  CVariantContainer& operator=(const CVariantContainer& other);
  ~CVariantContainer() override;

  // Detaches when attached, then makes a new empty list.
  void Clear() override;
  // Detaches when attached before the value changes (the shared list stays with its owner).
  void SetType(unsigned short type) override;
  // Called at the start of every container operation; does nothing here.
  virtual void OnContainerOperation() const;
  // With a comparison function and at least two elements: sorts the list in place with the
  // list's sort function (the built-in quicksort when none is set).
  virtual void Sort();

  // Shares the list of variant, which must stay alive (and a container) while attached.
  // Returns false, and changes nothing, when variant is not a container or is this one.
  bool Attach(CVariant& variant);
  // Forgets an attached list without freeing it, then makes a new empty list.
  void Detach();
  bool IsAttached() const { return m_bAttached != 0; }

  int GetCount() const;
  // Index of the first element with the tag, or -1.
  int FindIndex(unsigned short tag) const;
  // The element at index; null outside the list.
  const CVariant* GetAt(int index) const;
  CVariant* GetAt(int index);
  // Copy of the first element with the tag; an empty variant carrying the tag when missing.
  CVariant GetItem(unsigned short tag) const;
  // Stores a copy of value under the tag: over the first element with that tag when replace
  // is nonzero and one exists, else appended. Returns false when the list could not grow.
  bool SetItem(unsigned short tag, const CVariant& value, int replace);

  // The element's value when it exists and has the type (CVT_BYTE; CVT_LONG or CVT_LONG2;
  // CVT_STRING), else the default.
  std::uint8_t GetByte(unsigned short tag, std::uint8_t defaultValue) const;
  std::uint32_t GetDWORD(unsigned short tag, std::uint32_t defaultValue) const;
  CStr GetString(unsigned short tag, const char* defaultValue) const;
  // SetItem of a CVT_BYTE, CVT_LONG or CVT_STRING variant.
  bool SetByte(unsigned short tag, std::uint8_t value, int replace);
  bool SetDWORD(unsigned short tag, std::uint32_t value, int replace);
  bool SetString(unsigned short tag, const char* text, int replace);
  // A new container with a copy of the element's list when it has type CVT_CONTAINER, else
  // an empty one.
  CVariantContainer GetContainer(unsigned short tag) const;

  void SetCompareFunction(CompareFunction compare);
  CompareFunction GetCompareFunction() const;
  // A null sort function selects the built-in quicksort.
  void SetSortFunction(SortFunction sort);
  // Step by which the list grows; 0 picks it from the count (count/8, from 4 to 1024).
  void SetGrowBy(int growBy);

  // The built-in sort: recursive quicksort with the middle element as pivot.
  static void QuickSort(CVariant* elements, int count, CompareFunction compare);

 protected:
  // The list, made anew when the value is not a list (after SetLong on a container, say).
  List* EnsureList();

 private:
  int m_bAttached;
};

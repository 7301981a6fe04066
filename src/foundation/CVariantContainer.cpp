/*
 * Offers access by index and tag to the list inside a CVT_CONTAINER variant, along with copying
 * and sorting. A container either owns its list or, after Attach, works directly on the list of
 * another variant; m_bAttached records which. SetType and the destructor drop a borrowed pointer
 * before the base class could free it. Lookups combine FindIndex with GetAt, while changes go
 * through EnsureList, which creates a list if there is none.
 */
#include "corvella/CVariantContainer.h"

CVariantContainer::CVariantContainer() : m_bAttached(0) { CVariant::SetType(CVT_CONTAINER); }

CVariantContainer::CVariantContainer(const CVariantContainer& other) : CVariantContainer() {
  // The copy gets a list of its own even when other is merely attached to one.
  m_nTag = other.m_nTag;
  List* list = ListValue();
  const List* source = other.ListValue();
  if (list != nullptr && source != nullptr) CopyList(list, source);
}

CVariantContainer& CVariantContainer::operator=(const CVariantContainer& other) {
  if (this == &other) return *this;
  // Built aside first: other may live inside this container's list.
  CVariantContainer copy(other);
  // Ends an attachment or frees the own list. Assigning to an attached container therefore leaves
  // the variant it was attached to unchanged.
  SetType(CVT_EMPTY);
  Swap(copy);
  return *this;
}

// The base destructor would delete the list in m_nValue, so a borrowed pointer has to be removed
// first.
CVariantContainer::~CVariantContainer() {
  if (m_bAttached != 0) {
    // The list belongs to the variant it was attached to.
    m_nType = CVT_EMPTY;
    m_nValue = 0;
    m_bAttached = 0;
  }
}

void CVariantContainer::OnContainerOperation() const {}

void CVariantContainer::SetType(unsigned short type) {
  if (m_bAttached != 0) {
    m_nType = CVT_EMPTY;
    m_nValue = 0;
    m_nLength = 0;
    m_bAttached = 0;
  }
  CVariant::SetType(type);
}

// Unlike the base class version, this leaves an empty container. An attached container lets go of
// the foreign list without emptying it and starts one of its own.
void CVariantContainer::Clear() {
  OnContainerOperation();
  SetType(CVT_CONTAINER);
}

// Shares the list pointer, so changes made through this container appear in the variant. That
// variant must keep its list for as long as the attachment lasts. Returns false, with the current
// content kept, if the variant has no list or is this object.
bool CVariantContainer::Attach(CVariant& variant) {
  OnContainerOperation();
  if (&variant == this || variant.ListValue() == nullptr) return false;
  const std::uintptr_t list = variant.m_nValue;
  SetType(CVT_EMPTY);
  m_nType = CVT_CONTAINER;
  m_nValue = list;
  m_bAttached = 1;
  return true;
}

void CVariantContainer::Detach() {
  OnContainerOperation();
  if (m_bAttached == 0) return;
  SetType(CVT_CONTAINER);
}

CVariant::List* CVariantContainer::EnsureList() {
  // The list can be missing after SetType to another type or a failed allocation. The result may
  // still be null, so callers test it.
  if (ListValue() == nullptr) SetType(CVT_CONTAINER);
  return ListValue();
}

int CVariantContainer::GetCount() const {
  OnContainerOperation();
  const List* list = ListValue();
  return list != nullptr ? list->nCount : 0;
}

// Searches linearly and returns the first match, so it needs no sorted list. Tags may repeat,
// because SetItem appends when replace is 0.
int CVariantContainer::FindIndex(unsigned short tag) const {
  OnContainerOperation();
  if (const List* list = ListValue()) {
    for (int i = 0; i < list->nCount; ++i) {
      if (list->pData[i].m_nTag == tag) return i;
    }
  }
  return -1;
}

// Turns the -1 of a failed FindIndex into null, so the two can be chained without a test between
// them. The pointer lasts only until the list is resized or reordered.
const CVariant* CVariantContainer::GetAt(int index) const {
  OnContainerOperation();
  const List* list = ListValue();
  return list != nullptr && index >= 0 && index < list->nCount ? &list->pData[index] : nullptr;
}

CVariant* CVariantContainer::GetAt(int index) {
  return const_cast<CVariant*>(static_cast<const CVariantContainer*>(this)->GetAt(index));
}

CVariant CVariantContainer::GetItem(unsigned short tag) const {
  const CVariant* item = GetAt(FindIndex(tag));
  if (item != nullptr) return *item;
  CVariant missing;
  missing.SetTag(tag);
  return missing;
}

// With replace nonzero the first element carrying the tag is exchanged in place; otherwise, or if
// none exists, a new one is appended. The displaced value ends up in the local copy and is freed
// on return.
bool CVariantContainer::SetItem(unsigned short tag, const CVariant& value, int replace) {
  OnContainerOperation();
  // Copied first: value may be an element of this list, which growing would move.
  CVariant copy(value);
  copy.SetTag(tag);
  const int index = replace != 0 ? FindIndex(tag) : -1;
  List* list = EnsureList();
  if (list == nullptr) return false;
  if (index >= 0) {
    list->pData[index].Swap(copy);
    return true;
  }
  const int count = list->nCount;
  if (count == INT32_MAX || !SetListCount(list, count + 1)) return false;
  list->pData[count].Swap(copy);
  return true;
}

std::uint8_t CVariantContainer::GetByte(unsigned short tag, std::uint8_t defaultValue) const {
  const CVariant* item = GetAt(FindIndex(tag));
  // No conversion takes place: an element of another type counts as missing and gives the default.
  return item != nullptr && item->GetType() == CVT_BYTE ? item->CVariant::GetByte() : defaultValue;
}

std::uint32_t CVariantContainer::GetDWORD(unsigned short tag, std::uint32_t defaultValue) const {
  const CVariant* item = GetAt(FindIndex(tag));
  return item != nullptr && (item->GetType() == CVT_LONG || item->GetType() == CVT_LONG2) ? item->GetLong()
                                                                                          : defaultValue;
}

CStr CVariantContainer::GetString(unsigned short tag, const char* defaultValue) const {
  const CVariant* item = GetAt(FindIndex(tag));
  if (item == nullptr || item->GetType() != CVT_STRING) return CStr(defaultValue);
  const char* text = item->CVariant::GetString();
  // A CVT_STRING element with a null text reads as "", not as the default.
  return CStr(text != nullptr ? text : "");
}

bool CVariantContainer::SetByte(unsigned short tag, std::uint8_t value, int replace) {
  CVariant item;
  item.CVariant::SetByte(value);
  return SetItem(tag, item, replace);
}

bool CVariantContainer::SetDWORD(unsigned short tag, std::uint32_t value, int replace) {
  CVariant item;
  item.SetLong(value);
  return SetItem(tag, item, replace);
}

bool CVariantContainer::SetString(unsigned short tag, const char* text, int replace) {
  CVariant item;
  item.CVariant::SetString(text);
  // SetString leaves another type when its copy fails. Stopping here keeps an existing element
  // from being replaced by an empty one.
  if (text != nullptr && item.GetType() != CVT_STRING) return false;
  return SetItem(tag, item, replace);
}

// Returns an independent copy, so changes to it do not reach this container; an absent tag or a
// non-container element gives an empty one.
CVariantContainer CVariantContainer::GetContainer(unsigned short tag) const {
  CVariantContainer result;
  const CVariant* item = GetAt(FindIndex(tag));
  const List* source = item != nullptr ? item->ListValue() : nullptr;
  List* list = result.ListValue();
  if (source != nullptr && list != nullptr) CopyList(list, source);
  return result;
}

void CVariantContainer::SetCompareFunction(CompareFunction compare) {
  OnContainerOperation();
  if (List* list = EnsureList()) list->pfnCompare = compare;
}

CVariant::CompareFunction CVariantContainer::GetCompareFunction() const {
  OnContainerOperation();
  const List* list = ListValue();
  return list != nullptr ? list->pfnCompare : nullptr;
}

void CVariantContainer::SetSortFunction(SortFunction sort) {
  OnContainerOperation();
  if (List* list = EnsureList()) list->pfnSort = sort != nullptr ? sort : &QuickSort;
}

void CVariantContainer::SetGrowBy(int growBy) {
  OnContainerOperation();
  if (List* list = EnsureList()) list->nGrowBy = growBy < 0 ? 0 : growBy;
}

void CVariantContainer::Sort() {
  OnContainerOperation();
  List* list = ListValue();
  if (list == nullptr || list->pfnCompare == nullptr || list->nCount < 2) return;
  (list->pfnSort != nullptr ? list->pfnSort : &QuickSort)(list->pData, list->nCount, list->pfnCompare);
}

// Reorders elements through Swap alone, so it needs no extra memory. Equal elements may change
// their relative order.
void CVariantContainer::QuickSort(CVariant* elements, int count, CompareFunction compare) {
  if (elements == nullptr || compare == nullptr) return;
  int left = 0;
  int right = count - 1;
  // Recursion goes into the smaller part and the loop continues with the larger one, so the
  // stack stays logarithmic; the three-way split keeps runs of equal elements linear.
  while (left < right) {
    if (right == left + 1) {
      if (compare(elements[right], elements[left]) < 0) elements[left].Swap(elements[right]);
      return;
    }
    // Taking the middle element as pivot keeps input that is already sorted balanced.
    elements[left].Swap(elements[left + (right - left) / 2]);
    // elements[lt] is always equal to the pivot: [lt, i) holds the elements equal to it.
    int lt = left, i = left + 1, gt = right;
    // Smaller elements gather before lt, larger ones after gt, and [i, gt] is still unexamined.
    // For 3 2 1 the pivot swap gives 2 3 1; then 3 goes to the end (2 1 3) and 1 moves before the
    // pivot (1 2 3).
    while (i <= gt) {
      const int order = compare(elements[i], elements[lt]);
      if (order < 0) {
        elements[lt].Swap(elements[i]);
        ++lt;
        ++i;
      } else if (order > 0) {
        elements[i].Swap(elements[gt]);
        // i stays put because the element just swapped in has not been compared yet.
        --gt;
      } else {
        ++i;
      }
    }
    if (lt - left < right - gt) {
      QuickSort(elements + left, lt - left, compare);
      left = gt + 1;
    } else {
      QuickSort(elements + gt + 1, right - gt, compare);
      right = lt - 1;
    }
  }
}

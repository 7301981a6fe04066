/*
 * Exercises a list of tagged variants from the outside: storing and finding items, typed reading,
 * sharing a list by attaching, copying, growing and sorting. There is no common fixture; each test
 * builds its own containers, fills them through the setters and reads them back by tag or by
 * position. The last argument of a setter decides between replacing the item with that tag (1) and
 * appending another one (0), so 0 is used where duplicates must survive.
 */
#include "corvella/CVariantContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<int> Tags(const CVariantContainer& c) {
  std::vector<int> tags;
  for (int i = 0; i < c.GetCount(); ++i) tags.push_back(c.GetAt(i)->GetTag());
  return tags;
}

TEST(CVariantContainer, SetItemReplacesOrAppendsAndTheFirstTagWins) {
  CVariantContainer c;
  EXPECT_EQ(c.GetType(), CVT_CONTAINER);
  CVariant one, two;
  one.SetLong(1);
  two.SetLong(2);

  c.SetItem(5, one, 1);
  c.SetItem(5, two, 1);
  EXPECT_EQ(c.GetCount(), 1);
  EXPECT_EQ(c.GetDWORD(5, 0), 2u);

  c.Clear();
  c.SetItem(5, one, 0);
  c.SetItem(5, two, 0);
  EXPECT_EQ(c.GetCount(), 2);
  // With two items under tag 5 the search takes the one nearest the front, so 1 comes back and not
  // 2.
  EXPECT_EQ(c.GetItem(5).GetLong(), 1u);
  EXPECT_EQ(c.GetItem(5).GetTag(), 5);
  EXPECT_EQ(c.FindIndex(5), 0);
  EXPECT_EQ(c.FindIndex(6), -1);

  // A lookup that finds nothing still returns a variant: empty, but carrying the tag asked for.
  // Only the type tells a miss from a hit.
  const CVariant missing = c.GetItem(9);
  EXPECT_EQ(missing.GetType(), CVT_EMPTY);
  EXPECT_EQ(missing.GetTag(), 9);
}

TEST(CVariantContainer, TypedGettersFallBackToTheDefault) {
  CVariantContainer c;
  c.SetByte(1, 0x7F, 1);
  c.SetDWORD(2, 123456, 1);
  c.SetString(3, "text", 1);
  CVariant long2;
  long2.SetType(CVT_LONG2);
  c.SetItem(4, long2, 1);

  EXPECT_EQ(c.GetByte(1, 9), 0x7F);
  EXPECT_EQ(c.GetDWORD(1, 99), 99u) << "an item stored with SetByte is no 32-bit value";
  EXPECT_EQ(c.GetDWORD(2, 0), 123456u);
  EXPECT_EQ(c.GetDWORD(4, 99), 0u) << "type 41 reads like type 40";
  EXPECT_EQ(c.GetByte(2, 9), 9);
  EXPECT_EQ(c.GetString(3, "default"), "text");
  EXPECT_EQ(c.GetString(2, "default"), "default");
  EXPECT_EQ(c.GetString(8, "default"), "default");
  EXPECT_EQ(c.GetByte(8, 4), 4);

  CVariantContainer inner;
  inner.SetDWORD(1, 42, 1);
  c.SetItem(10, inner, 1);
  CVariantContainer fetched = c.GetContainer(10);
  EXPECT_EQ(fetched.GetDWORD(1, 0), 42u);
  fetched.SetDWORD(1, 43, 1);
  EXPECT_EQ(c.GetContainer(10).GetDWORD(1, 0), 42u) << "GetContainer hands out a copy";
  EXPECT_EQ(c.GetContainer(3).GetCount(), 0);
}

TEST(CVariantContainer, ClearOnAnAttachedContainerLeavesTheSharedList) {
  CVariantContainer owner;
  owner.SetDWORD(1, 11, 1);
  {
    CVariantContainer view;
    ASSERT_TRUE(view.Attach(owner));
    EXPECT_TRUE(view.IsAttached());
    view.SetDWORD(2, 22, 1);  // writes into the shared list
    EXPECT_EQ(owner.GetDWORD(2, 0), 22u);
    view.Clear();
    EXPECT_FALSE(view.IsAttached());
    EXPECT_EQ(view.GetCount(), 0);
    EXPECT_EQ(view.GetType(), CVT_CONTAINER);
    EXPECT_EQ(owner.GetCount(), 2);

    ASSERT_TRUE(view.Attach(owner));
    view.Detach();
    EXPECT_EQ(view.GetCount(), 0);
    EXPECT_EQ(owner.GetCount(), 2);
    // Attached once more so that the end of the scope runs the destructor while the list is still
    // shared.
    ASSERT_TRUE(view.Attach(owner));
  }  // destroying an attached container leaves the list alone
  EXPECT_EQ(owner.GetDWORD(1, 0), 11u);
  EXPECT_EQ(owner.GetDWORD(2, 0), 22u);

  CVariant notAList;
  notAList.SetLong(3);
  CVariantContainer view;
  EXPECT_FALSE(view.Attach(notAList));
  EXPECT_FALSE(view.Attach(view));
}

TEST(CVariantContainer, CopiesAreIndependent) {
  CVariantContainer a;
  a.SetString(1, "one", 1);
  CVariantContainer b(a);
  b.SetString(1, "uno", 1);
  CVariantContainer c;
  c = a;
  c.SetString(2, "two", 1);
  EXPECT_EQ(a.GetString(1, ""), "one");
  EXPECT_EQ(a.GetCount(), 1);
  EXPECT_EQ(b.GetString(1, ""), "uno");
  EXPECT_EQ(c.GetCount(), 2);
}

TEST(CVariantContainer, ListsGrowByTheStringListRule) {
  CVariantContainer c;
  std::vector<int> allocations;
  for (int i = 0; i < 200; ++i) {
    c.SetDWORD(static_cast<unsigned short>(i), static_cast<unsigned>(i), 0);
    // Only changes of capacity are recorded. At 33 items the step is 33/8 = 4 and gives 37, at 41
    // it is 5 and gives 46, at 182 it is 22 and gives 204, enough for all 200 items.
    const int allocated = c.GetList()->nAllocated;
    if (allocations.empty() || allocations.back() != allocated) allocations.push_back(allocated);
  }
  // First exactly one, then steps of count/8 bounded to 4..1024.
  const std::vector<int> expected = {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64, 72, 81, 91,
                                     102, 114, 128, 144, 162, 182, 204};
  EXPECT_EQ(allocations, expected);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(c.GetDWORD(static_cast<unsigned short>(i), 999), static_cast<unsigned>(i));

  c.Clear();
  // A fixed step replaces the count/8 rule, but the first item still gets exactly one slot: 1,
  // then 1 + 50 = 51. Clear must have given up the earlier 204 slots for this to show.
  c.SetGrowBy(50);
  c.SetDWORD(1, 1, 0);
  c.SetDWORD(2, 2, 0);
  EXPECT_EQ(c.GetList()->nAllocated, 51);
}

TEST(CVariantContainer, SetItemOfItsOwnElementWhileGrowing) {
  CVariantContainer c;
  c.SetString(1, "first", 0);
  // The source is a reference into the very list being extended. When an append moves the list to
  // a larger block, the value has to be taken before the old block goes. Tags run from 100 to 139.
  for (int i = 0; i < 40; ++i) c.SetItem(static_cast<unsigned short>(100 + i), *c.GetAt(0), 0);
  EXPECT_EQ(c.GetCount(), 41);
  EXPECT_EQ(c.GetString(139, ""), "first");
}

int ByLong(const CVariant& a, const CVariant& b) {
  return a.GetLong() < b.GetLong() ? -1 : (a.GetLong() > b.GetLong() ? 1 : 0);
}

TEST(CVariantContainer, SortOrdersWithTheComparison) {
  struct Case {
    const char* name;
    std::vector<unsigned> values;
  };
  std::vector<unsigned> many;
  // 1013 is prime, so the first 1013 values all differ and then the sequence repeats; 3000 entries
  // hold each value two or three times.
  for (unsigned i = 0; i < 3000; ++i) many.push_back((i * 7919u) % 1013u);
  const Case cases[] = {
      {"two adjacent", {9, 3}},
      {"two in order", {3, 9}},
      {"three", {5, 1, 3}},
      {"all equal", std::vector<unsigned>(2000, 4)},
      {"sorted", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"reversed", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
      {"many with repeats", many},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    CVariantContainer c;
    c.SetCompareFunction(&ByLong);
    // Tag and value are the same number here, so items must be appended: replacing by tag would
    // collapse the repeated values into one.
    for (unsigned v : test.values) c.SetDWORD(static_cast<unsigned short>(v), v, 0);
    c.Sort();
    std::vector<unsigned> sorted;
    for (int i = 0; i < c.GetCount(); ++i) sorted.push_back(c.GetAt(i)->GetLong());
    std::vector<unsigned> expected = test.values;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
  }
}

TEST(CVariantContainer, SortDefaultsAndReplacements) {
  CVariantContainer c;
  for (unsigned short tag : {30, 10, 20}) c.SetDWORD(tag, tag, 0);
  c.Sort();
  EXPECT_EQ(Tags(c), (std::vector<int>{10, 20, 30})) << "the default comparison orders by tag";

  static int calls = 0;
  c.SetSortFunction([](CVariant*, int count, CVariant::CompareFunction) { calls += count; });
  c.Sort();
  EXPECT_EQ(calls, 3);
  c.SetSortFunction(nullptr);  // back to the built-in one

  c.SetCompareFunction(nullptr);
  c.SetDWORD(1, 1, 0);
  c.Sort();
  EXPECT_EQ(Tags(c), (std::vector<int>{10, 20, 30, 1})) << "no comparison, no sorting";

  // A comparison that contradicts itself must not break the sort.
  c.SetCompareFunction([](const CVariant&, const CVariant&) { return -1; });
  // Four items are already there, so 104 must remain. No order is right with this comparison; what
  // counts is that the sort ends and loses nothing.
  for (int i = 0; i < 100; ++i) c.SetDWORD(static_cast<unsigned short>(i), 0, 0);
  c.Sort();
  EXPECT_EQ(c.GetCount(), 104);
}

}  // namespace

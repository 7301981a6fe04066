/*
 * Checks how the string list grows its array, handles indexes outside it, and copies itself. Count
 * and allocated room are compared separately, since growth only shows in the second. The growth
 * tests start from a list filled to the brim, so that the next element forces a new allocation.
 */
#include "corvella/CStrList.h"

#include <gtest/gtest.h>

namespace {

// A list of exactly count elements whose array has no spare room.
void FillExactly(CStrList& list, int count) {
  // Growing an empty list to its last index in one jump allocates just what is needed, whereas
  // repeated Add calls would leave spare room.
  list.SetAtGrow(count - 1, CStr("last"));
  ASSERT_EQ(list.GetCount(), count);
  ASSERT_EQ(list.GetAllocated(), count);
}

TEST(CStrList, AutomaticGrowthStepFollowsTheCount) {
  const struct {
    int count;
    int growth;
  } cases[] = {{1, 4}, {10, 4}, {40, 5}, {100, 12}, {20000, 1024}};
  // The expected steps follow an eighth of the count, held between 4 and 1024: 10 / 8 is raised to
  // 4, 100 / 8 gives 12, and 20000 / 8 = 2500 is cut to 1024.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    CStrList list;
    FillExactly(list, c.count);
    EXPECT_EQ(list.Add(CStr("one more")), c.count);
    EXPECT_EQ(list.GetAllocated(), c.count + c.growth);
    EXPECT_EQ(list.GetCount(), c.count + 1);
    EXPECT_STREQ(list.GetAt(c.count - 1), "last");
    EXPECT_STREQ(list.GetAt(c.count), "one more");
  }
}

TEST(CStrList, FixedGrowthAndJumpsBeyondTheStep) {
  CStrList list;
  list.SetGrowBy(2);
  FillExactly(list, 10);
  list.Add(CStr("x"));
  EXPECT_EQ(list.GetAllocated(), 12);
  list.SetAtGrow(30, CStr("far"));  // further than one step: exactly as far as needed
  EXPECT_EQ(list.GetAllocated(), 31);
  EXPECT_EQ(list.GetCount(), 31);
  EXPECT_EQ(static_cast<const char*>(list.GetAt(20)), nullptr);  // filled in as empty
  EXPECT_STREQ(list.GetAt(30), "far");
}

TEST(CStrList, BadIndexesNeverCrash) {
  CStrList list;
  // A negative index is ignored and must not create an element.
  list.SetAtGrow(-1, CStr("x"));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(static_cast<const char*>(list.GetAt(0)), nullptr);
  list.Add(CStr("a"));
  EXPECT_EQ(static_cast<const char*>(list.GetAt(-1)), nullptr);
  EXPECT_EQ(static_cast<const char*>(list.GetAt(1)), nullptr);
  list.RemoveAll();
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetAllocated(), 0);
}

TEST(CStrList, CopiesAppendAndAssignment) {
  CStrList list;
  for (const char* text : {"one", "two", "three"}) list.Add(CStr(text));
  list.Append(list);  // appending to itself doubles once
  ASSERT_EQ(list.GetCount(), 6);
  EXPECT_STREQ(list.GetAt(5), "three");

  CStrList other;
  other.Add(CStr("gone"));
  other.SetCompareFunction([](const CStr& a, const CStr& b) { return CompareNoCase(a, b); });
  CStrList::CompareFunction noCase = other.GetCompareFunction();
  other = list;
  EXPECT_EQ(other.GetCount(), 6);
  EXPECT_STREQ(other.GetAt(0), "one");
  EXPECT_NE(other.GetCompareFunction(), noCase);  // takes over the source's function
  // The default comparison tells case apart, so "A" sorts before "a"; the replaced function would
  // have returned 0.
  EXPECT_EQ(other.GetCompareFunction()(CStr("A"), CStr("a")), -1);

  CStrList copy(other);
  // Emptying the source shows that the copy holds its own elements.
  other.RemoveAll();
  EXPECT_EQ(copy.GetCount(), 6);
  EXPECT_STREQ(copy.GetAt(1), "two");
}

}  // namespace

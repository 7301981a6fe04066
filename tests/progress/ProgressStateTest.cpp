// The progress state: nested ranges turned into one overall position, and the arrays behind it.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "foundation/ArrayGrowth.h"
#include "corvella/CIntArray.h"
#include "corvella/CProgressState.h"

namespace {

struct Report {
  unsigned long code;
  unsigned long value;
};

// The reports are played in order into one state; overall is then compared with GetOverall and
// level, the number of sub-ranges still open, with GetLevel.
struct PositionCase {
  const char* name;
  std::vector<Report> reports;
  int overall;
  int level;
};

}  // namespace

TEST(ProgressState, NestedReportsGiveTheOverallPosition) {
  // A sub-range fills its span of the outer range, starting at the position where it was pushed.
  // For "inside a sub-range" that is 50 + 30 * 100 / 200 = 65. "Two levels deep" works from the
  // inside out: 2 of 4 in a span of 2 adds 1 to 5, then 6 of 10 in a span of 40 adds 24 to 20,
  // which gives 44.
  const PositionCase cases[] = {
      {"top level", {{PROGRESS_BEGIN, 100}, {PROGRESS_POS, 50}}, 50, 0},
      {"inside a sub-range", {{PROGRESS_BEGIN, 100}, {PROGRESS_POS, 50}, {PROGRESS_PUSH, 30}, {PROGRESS_BEGIN, 200},
                              {PROGRESS_POS, 100}}, 65, 1},
      {"after the sub-range", {{PROGRESS_BEGIN, 100}, {PROGRESS_POS, 50}, {PROGRESS_PUSH, 30}, {PROGRESS_BEGIN, 200},
                               {PROGRESS_POS, 100}, {PROGRESS_POP, 0}, {PROGRESS_POS, 80}}, 80, 0},
      {"two levels deep", {{PROGRESS_BEGIN, 100}, {PROGRESS_POS, 20}, {PROGRESS_PUSH, 40}, {PROGRESS_BEGIN, 10},
                           {PROGRESS_POS, 5}, {PROGRESS_PUSH, 2}, {PROGRESS_BEGIN, 4}, {PROGRESS_POS, 2}}, 44, 2},
      {"a new range starts at its beginning", {{PROGRESS_BEGIN, 100}, {PROGRESS_POS, 70}, {PROGRESS_BEGIN, 100}}, 0, 0},
      {"range 0 counts as 100", {{PROGRESS_BEGIN, 0}, {PROGRESS_POS, 20}, {PROGRESS_PUSH, 50}, {PROGRESS_BEGIN, 0},
                                 {PROGRESS_POS, 50}}, 45, 1},
      {"busy begin sets the range as well", {{PROGRESS_BEGIN_BUSY, 200}, {PROGRESS_POS, 150}}, 150, 0},
      {"a span of 0 hides the sub-range", {{PROGRESS_BEGIN, 100}, {PROGRESS_POS, 10}, {PROGRESS_PUSH, 0},
                                           {PROGRESS_BEGIN, 100}, {PROGRESS_POS, 90}}, 10, 1},
      {"other codes change nothing", {{PROGRESS_BEGIN, 100}, {PROGRESS_POS, 30}, {PROGRESS_TEXT, 0}, {99, 5},
                                      {106, 7}, {0, 0}}, 30, 0},
      // Mended: a level that never had a range would divide by zero.
      {"a sub-range without a range counts as 100", {{PROGRESS_BEGIN, 100}, {PROGRESS_POS, 10}, {PROGRESS_PUSH, 40},
                                                     {PROGRESS_POS, 50}}, 30, 1},
      // Mended: 1e9 * 100 does not fit 32 bits.
      {"large engine positions", {{PROGRESS_BEGIN, 100}, {PROGRESS_PUSH, 100}, {PROGRESS_BEGIN, 2000000000},
                                  {PROGRESS_POS, 1000000000}}, 50, 1},
      {"large positions three levels deep", {{PROGRESS_BEGIN, 100}, {PROGRESS_PUSH, 100}, {PROGRESS_BEGIN, 2000000000},
                                             {PROGRESS_PUSH, 2000000000}, {PROGRESS_BEGIN, 2000000000},
                                             {PROGRESS_POS, 2000000000}}, 100, 2},
      // Mended: the overall position stays within the top-level range.
      {"a sub-range past its end", {{PROGRESS_BEGIN, 100}, {PROGRESS_POS, 90}, {PROGRESS_PUSH, 50},
                                    {PROGRESS_BEGIN, 10}, {PROGRESS_POS, 10}}, 100, 1},
      // Mended: a value beyond the int range is clamped, not read as a negative number.
      {"a value beyond int", {{PROGRESS_BEGIN, 100}, {PROGRESS_POS, ULONG_MAX}}, 100, 0},
      {"a range beyond int", {{PROGRESS_BEGIN, 100}, {PROGRESS_PUSH, 100}, {PROGRESS_BEGIN, ULONG_MAX},
                              {PROGRESS_POS, INT_MAX / 2 + 1}}, 50, 1},
      // Mended: a close without an open would make the level negative.
      {"a close at the top level is ignored", {{PROGRESS_BEGIN, 100}, {PROGRESS_POS, 30}, {PROGRESS_POP, 0},
                                               {PROGRESS_POP, 0}, {PROGRESS_POS, 40}}, 40, 0},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs its own state, because levels left open by one row would shift the positions
    // of the next.
    CProgressState state;
    for (const Report& report : c.reports) state.OnReport(report.code, report.value);
    EXPECT_EQ(state.GetOverall(), c.overall);
    EXPECT_EQ(state.GetLevel(), c.level);
  }
}

TEST(ProgressState, FlagsFollowBeginsSubRangesAndEnds) {
  CProgressState state;
  EXPECT_EQ(state.IsRunning(), 0);
  state.OnReport(PROGRESS_BEGIN, 100);
  EXPECT_EQ(state.IsRunning(), 1);
  EXPECT_EQ(state.IsSubRange(), 0);
  state.OnReport(PROGRESS_POS, 25);
  state.OnReport(PROGRESS_PUSH, 50);
  EXPECT_EQ(state.IsSubRange(), 1);
  // The base is the outer position at the moment of the push. With base 25 and span 50 the
  // sub-range runs from 25 to 75 of the outer range.
  EXPECT_EQ(state.GetBases().GetAt(0), 25);
  EXPECT_EQ(state.GetSpans().GetAt(0), 50);
  state.OnReport(PROGRESS_BEGIN, 8);
  EXPECT_EQ(state.IsSubRange(), 0);
  // Totals are indexed by level, so the first sub-range has its total at index 1 but its base and
  // span at index 0.
  EXPECT_EQ(state.GetTotals().GetAt(1), 8);
  // An end inside a sub-range leaves the operation running.
  state.OnReport(PROGRESS_END, 0);
  EXPECT_EQ(state.IsSubRange(), 1);
  EXPECT_EQ(state.IsRunning(), 1);
  state.OnReport(PROGRESS_POP, 0);
  EXPECT_EQ(state.IsSubRange(), 0);
  // The expected value is 0, not the 25 at which the sub-range was opened: the pop does not bring
  // the outer position back, the next PROGRESS_POS sets it.
  EXPECT_EQ(state.GetPosition(), 0) << "closing a sub-range does not move the outer level";
  state.OnReport(PROGRESS_END_BUSY, 0);
  EXPECT_EQ(state.IsRunning(), 0);
  // An end sets this flag at level 0 just as it did at level 1 above, so a 1 does not prove that a
  // sub-range is open.
  EXPECT_EQ(state.IsSubRange(), 1);
}

TEST(ProgressState, DeepNestingAndExtraClosesKeepTheLevelInRange) {
  CProgressState state;
  state.OnReport(PROGRESS_BEGIN, 100);
  for (int i = 0; i < 3000; ++i) state.OnReport(PROGRESS_PUSH, 1);
  EXPECT_EQ(state.GetLevel(), 3000);
  // Each open level keeps its own span, so 3000 levels need 3000 slots. The check is a lower bound
  // because growing in steps may leave spare room.
  EXPECT_GE(state.GetSpans().GetAllocated(), 3000);
  // Five pops more than there were pushes: the level has to stop at 0 instead of reaching -5.
  for (int i = 0; i < 3005; ++i) state.OnReport(PROGRESS_POP, 0);
  EXPECT_EQ(state.GetLevel(), 0);
}

TEST(IntArray, GrowthRule) {
  struct GrowthCase {
    const char* name;
    int allocated;
    int count;
    int growBy;
    int needed;
    int grown;
  };
  // With growBy 0 the step is an eighth of the size, held between 4 and 1024; otherwise it is
  // growBy. The result is the larger of allocated plus step and needed: 100 gives 100 + 12 = 112,
  // and 9000 gives 9000 + 1024 because its eighth, 1125, is over the limit. Where the sum would
  // pass INT_MAX, needed is used alone.
  const GrowthCase cases[] = {
      {"empty: at least 4", 0, 0, 0, 1, 4},
      {"size 4: an eighth is below 4", 4, 4, 0, 5, 8},
      {"size 100: an eighth", 100, 100, 0, 101, 112},
      {"size 9000: at most 1024", 9000, 9000, 0, 9001, 10024},
      {"far index: the needed size wins", 4, 4, 0, 100, 100},
      {"own step", 4, 4, 10, 5, 14},
      {"own step, far index", 0, 0, 10, 51, 51},
      {"the step would pass the int range", INT_MAX - 2, INT_MAX - 2, 0, INT_MAX - 1, INT_MAX - 1},
  };
  for (const GrowthCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GrownCapacity(c.allocated, c.count, c.growBy, c.needed), c.grown);
  }
}

TEST(IntArray, WritingPastTheEndGrowsWithZeros) {
  CIntArray array;
  std::vector<int> allocated;
  for (int i = 0; i < 13; ++i) {
    ASSERT_TRUE(array.SetAtGrow(i, i + 1));
    allocated.push_back(array.GetAllocated());
  }
  // The array grows only when a write finds it full, at indexes 0, 4, 8 and 12, by the minimum
  // step of 4 each time.
  EXPECT_EQ(allocated, (std::vector<int>{4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 16}));
  ASSERT_TRUE(array.SetAtGrow(40, -7));
  EXPECT_EQ(array.GetSize(), 41);
  // Index 40 needs 41 slots, and 16 + 4 = 20 is too few, so the needed size is taken exactly.
  EXPECT_EQ(array.GetAllocated(), 41);
  for (int i = 13; i < 40; ++i) EXPECT_EQ(array.GetAt(i), 0) << i;
  EXPECT_EQ(array.GetAt(12), 13);
  EXPECT_EQ(array.GetAt(40), -7);
  // A negative index is refused, and reads outside the array give 0 without growing it. A caller
  // cannot tell such a 0 from a stored one.
  EXPECT_FALSE(array.SetAtGrow(-1, 5));
  EXPECT_EQ(array.GetAt(-1), 0);
  EXPECT_EQ(array.GetAt(41), 0);
  EXPECT_EQ(array.GetSize(), 41);
}

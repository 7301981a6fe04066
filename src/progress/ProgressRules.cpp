/*
 * Converts a position inside nested progress ranges to the top-level range.
 */
#include "ProgressRules.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "corvella/CIntArray.h"

namespace {

constexpr int kDefaultRange = 100;

}  // namespace

int EffectiveRange(int range) { return range != 0 ? range : kDefaultRange; }

int ReportValue(unsigned long value) { return value > INT_MAX ? INT_MAX : static_cast<int>(value); }

int OverallPosition(int position, int level, const CIntArray& bases, const CIntArray& spans,
                    const CIntArray& totals) {
  std::int64_t p = position;
  for (int k = level; k >= 1; --k) {
    // With span 20 and base 40 at level 0 and a range of 50 at level 1, position 25 becomes 25 *
    // 20 / 50 + 40 = 50.
    p = p * spans.GetAt(k - 1) / EffectiveRange(totals.GetAt(k)) + bases.GetAt(k - 1);
    p = std::clamp<std::int64_t>(p, INT_MIN, INT_MAX);
  }
  return static_cast<int>(std::clamp<std::int64_t>(p, 0, EffectiveRange(totals.GetAt(0))));
}

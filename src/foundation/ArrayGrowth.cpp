/*
 * Works out the next capacity of a growable array in 64 bits, so a step past the int range is
 * noticed before it can overflow.
 */
#include "ArrayGrowth.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kSmallestStep = 4;
constexpr int kLargestStep = 1024;

}  // namespace

int GrownCapacity(int allocated, int count, int growBy, int needed) {
  // With growBy 0, count 100 gives a step of 12, while count 10 gives 1, raised to 4.
  const int step = growBy > 0 ? growBy : std::clamp(count / 8, kSmallestStep, kLargestStep);
  const std::int64_t grown = static_cast<std::int64_t>(allocated) + step;
  if (grown > INT32_MAX) return needed;
  return std::max(static_cast<int>(grown), needed);
}

// The arithmetic of nested progress, apart from any window.
#pragma once

class CIntArray;

// The range a level counts in: 100 for a range of 0 (or a level that never had one).
int EffectiveRange(int range);
// A value of a report as an int: values beyond the int range count as the largest int.
int ReportValue(unsigned long value);
// The overall position, in top-level units, of position at level: walking out from level to 1,
// p becomes p * spans[k-1] / range(k) + bases[k-1]. The products are taken in 64 bits and every
// step saturates at the int range, so no engine position overflows; the result lies within 0
// and the top-level range.
int OverallPosition(int position, int level, const CIntArray& bases, const CIntArray& spans,
                    const CIntArray& totals);

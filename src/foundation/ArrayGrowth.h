// The growth rule shared by the library's growable arrays.
#pragma once

// The capacity an array of count elements with room for allocated grows to when it must hold
// needed elements: allocated plus the grow step (growBy, or with 0 one eighth of count, at least
// 4 and at most 1024), and never less than needed. needed itself when the step would pass the
// int range.
int GrownCapacity(int allocated, int count, int growBy, int needed);

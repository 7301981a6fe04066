// The one guard every export runs its work through: nothing thrown crosses the interface.
// A failed allocation becomes the documented empty value (or status 101); anything else
// thrown becomes the empty value (or status 1).
#pragma once

#include <new>
#include <utility>

#include "corvella/Status.h"

template <typename Result, typename Body>
Result CallGuarded(Result emptyValue, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return emptyValue;
  }
}

template <typename Body>
unsigned int CallGuardedStatus(Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    return RESULT_OUT_OF_MEMORY;
  } catch (...) {
    return RESULT_SYSTEM_ERROR;
  }
}

template <typename Body>
void CallGuardedVoid(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

// Makes a language the calling thread's language while the object lives; the thread's former
// language comes back when it goes.
#pragma once

#include <cstdint>

#include "corvella/Language.h"

class ScopedLanguage {
 public:
  explicit ScopedLanguage(std::uint16_t index) : m_previous(GetCurrentLanguage()) { SetLanguage(index, 0); }
  ~ScopedLanguage() { SetLanguage(m_previous, 0); }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  std::uint16_t m_previous;
};

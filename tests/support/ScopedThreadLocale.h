// Restores the calling thread's locale (and so its language) when the object goes, so a test
// that switches languages leaves the next test in the one it found.
#pragma once

#include "platform/ThreadLocale.h"

class ScopedThreadLocale {
 public:
  ScopedThreadLocale() : m_saved(CThreadLocale::Get()) {}
  ~ScopedThreadLocale() { CThreadLocale::Set(m_saved); }
  ScopedThreadLocale(const ScopedThreadLocale&) = delete;
  ScopedThreadLocale& operator=(const ScopedThreadLocale&) = delete;

 private:
  CThreadLocale::LCID m_saved;
};

// CMouseSampler: turns the user's mouse movements into one-byte samples for the random pool.
//
// A position (x, y) in the window's client coordinates gives the sample (x & 0xFF) ^ (y & 0xFF),
// negative coordinates in two's complement. A sample equal to the last recorded one is
// skipped, except that the first movement is always recorded; nothing is recorded once
// kSamplesNeeded samples are there.
#pragma once

#include <cstdint>

#include "corvella/CVariant.h"

class CMouseSampler {
 public:
  static constexpr unsigned kSamplesNeeded = 100;

  CMouseSampler();

  static std::uint8_t SampleOf(int x, int y);

  // Records the sample of a movement to (x, y): true when it was recorded.
  bool Add(int x, int y);
  unsigned Count() const { return m_nCount; }
  bool IsComplete() const { return m_nCount == kSamplesNeeded; }
  // The recorded samples, in order.
  const std::uint8_t* Samples() const { return static_cast<const std::uint8_t*>(m_samples.GetData()); }
  // SHA-1 of the recorded samples, as a 20-byte binary variant in *digest.
  void Digest(CVariant* digest) const;

 private:
  CVariant m_samples;  // kSamplesNeeded bytes, the first m_nCount of them recorded
  unsigned m_nCount = 0;
  std::uint8_t m_nLast = 0;
};

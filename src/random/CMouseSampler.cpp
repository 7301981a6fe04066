#include "CMouseSampler.h"

#include "Sha1.h"

CMouseSampler::CMouseSampler() { m_samples.AllocBinary(kSamplesNeeded); }

std::uint8_t CMouseSampler::SampleOf(int x, int y) {
  return static_cast<std::uint8_t>((static_cast<unsigned>(x) ^ static_cast<unsigned>(y)) & 0xFFu);
}

bool CMouseSampler::Add(int x, int y) {
  auto* samples = static_cast<std::uint8_t*>(m_samples.GetData());
  if (samples == nullptr || m_nCount >= kSamplesNeeded) return false;
  const std::uint8_t sample = SampleOf(x, y);
  // The last sample is a byte like any other, so only the count tells the first movement.
  if (m_nCount > 0 && sample == m_nLast) return false;
  m_nLast = sample;
  samples[m_nCount++] = sample;
  return true;
}

void CMouseSampler::Digest(CVariant* digest) const { HashToVariant(m_samples.GetData(), m_nCount, digest); }

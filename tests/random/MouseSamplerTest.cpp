/*
 * Checks how mouse positions become one-byte samples, which of them are recorded, and that the
 * digest of a full set is the SHA-1 of the recorded bytes in order.
 */
#include "random/CMouseSampler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "random/Sha1.h"

namespace {

TEST(MouseSamplerTest, SampleIsTheLowBytesOfXAndYCombined) {
  struct Case {
    int x, y;
    std::uint8_t sample;
  };
  // The sample is the low byte of x XOR y: 0x12 ^ 0x34 = 0x26, while 300 ^ 44 = 0x100 leaves 0x00.
  // Negative coordinates count by their two's complement bits, so -2 and 3 give 0xFE ^ 0x03 =
  // 0xFD.
  const Case cases[] = {
      {0, 0, 0x00},     {1, 0, 0x01},      {0x12, 0x34, 0x26}, {0x1FF, 0x100, 0xFF},
      {-1, 0, 0xFF},    {-1, -1, 0x00},    {-2, 3, 0xFD},      {300, 44, 0x00},
  };
  for (const Case& c : cases) EXPECT_EQ(CMouseSampler::SampleOf(c.x, c.y), c.sample) << c.x << "," << c.y;
}

TEST(MouseSamplerTest, RepeatedSamplesAreSkippedAndTheFirstIsAlwaysTaken) {
  CMouseSampler sampler;
  EXPECT_TRUE(sampler.Add(0, 0)) << "the first movement counts even with sample 0";
  EXPECT_FALSE(sampler.Add(0, 0));
  EXPECT_FALSE(sampler.Add(5, 5)) << "a different point with the same sample";
  EXPECT_TRUE(sampler.Add(1, 0));
  EXPECT_TRUE(sampler.Add(0, 0)) << "only the last sample is compared";
  EXPECT_EQ(sampler.Count(), 3u);
  EXPECT_EQ(sampler.Samples()[1], 1);
}

TEST(MouseSamplerTest, StopsAtOneHundredSamplesAndDigestsThem) {
  CMouseSampler sampler;
  std::vector<std::uint8_t> expected;
  for (int i = 0; i < 150; ++i) {
    const bool recorded = sampler.Add(i, 0);
    // With y at 0 neighbouring samples differ, so a refusal can only come from the limit: i = 99
    // is the hundredth and last one recorded.
    EXPECT_EQ(recorded, i < 100) << i;
    if (recorded) expected.push_back(static_cast<std::uint8_t>(i));
    EXPECT_EQ(sampler.IsComplete(), i >= 99);
  }
  CVariant digest;
  sampler.Digest(&digest);
  std::uint8_t want[CSha1::kDigestSize];
  CSha1::Hash(expected.data(), expected.size(), want);
  ASSERT_EQ(digest.GetLength(), CSha1::kDigestSize);
  EXPECT_EQ(std::vector<std::uint8_t>(want, want + 20),
            std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(digest.GetData()),
                                      static_cast<const std::uint8_t*>(digest.GetData()) + 20));
}

}  // namespace

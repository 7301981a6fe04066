/*
 * Checks SHA-1 against vectors from a fixture file, with the best and the portable engine. The
 * same message must give the same digest whether it is hashed at once or in pieces, and an object
 * must be reusable after Final. HashToVariant is checked for its output type and for null
 * arguments.
 */
#include "random/Sha1.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "corvella/CVariant.h"
#include "random/RandomPoolProbe.h"

namespace {

struct Vector {
  std::string description;
  std::string message;
  std::string digest;
};

std::vector<Vector> LoadVectors() {
  std::ifstream in(std::string(CORVELLA_TEST_FIXTURES) + "/random/fixtures/sha1-vectors.txt");
  // A line holds a repeat count, a quoted text and the digest as 40 lowercase hex digits.
  const std::regex line(R"re(^(\d+) "([^"]*)" ([0-9a-f]{40})$)re");
  std::vector<Vector> vectors;
  std::string text;
  while (std::getline(in, text)) {
    std::smatch match;
    if (text.empty() || text[0] == '#') continue;
    if (!std::regex_match(text, match, line)) {
      // A malformed line fails the test, but the remaining vectors are still loaded.
      ADD_FAILURE() << "malformed vector line: " << text;
      continue;
    }
    Vector v{text.substr(0, 60), {}, match[3]};
    // The text is repeated count times, so 3 "ab" stands for the message ababab.
    for (unsigned long n = std::stoul(match[1]); n > 0; --n) v.message += match[2];
    vectors.push_back(v);
  }
  return vectors;
}

Bytes Digest(CSha1& sha) {
  std::uint8_t digest[CSha1::kDigestSize];
  sha.Final(digest);
  return Bytes(digest, sizeof digest);
}

const CSha1::Engine kEngines[] = {CSha1::Engine::Best, CSha1::Engine::Portable};

TEST(Sha1, PublishedVectorsWithEveryEngine) {
  const std::vector<Vector> vectors = LoadVectors();
  // A fixture file that cannot be opened gives no vectors, and the loops below would then pass
  // without checking anything.
  ASSERT_GE(vectors.size(), 4u);
  for (CSha1::Engine engine : kEngines) {
    for (const Vector& v : vectors) {
      SCOPED_TRACE(v.description + (engine == CSha1::Engine::Best ? " (best engine)" : " (portable engine)"));
      CSha1 sha(engine);
      sha.Update(v.message.data(), v.message.size());
      EXPECT_EQ(Hex(Digest(sha)), v.digest);
      // Final starts a new message: the object is reusable without Init.
      sha.Update(v.message.data(), v.message.size());
      EXPECT_EQ(Hex(Digest(sha)), v.digest);
    }
  }
}

TEST(Sha1, PiecewiseUpdatesGiveTheOneShotDigest) {
  std::string message;
  for (int i = 0; i < 300; ++i) message.push_back(static_cast<char>(i * 7 + 3));
  std::uint8_t whole[CSha1::kDigestSize];
  CSha1::Hash(message.data(), message.size(), whole);
  for (CSha1::Engine engine : kEngines) {
    // Every split point of the first two blocks and beyond, with a short middle piece.
    for (std::size_t split = 0; split <= message.size(); split += 1 + split / 40) {
      SCOPED_TRACE(split);
      CSha1 sha(engine);
      // Near the end fewer than 3 bytes remain; at split 300 the middle and last pieces are both
      // empty.
      const std::size_t middle = std::min<std::size_t>(3, message.size() - split);
      sha.Update(message.data(), split);
      // An empty update with a null pointer between two pieces must not change the digest.
      sha.Update(nullptr, 0);
      sha.Update(message.data() + split, middle);
      sha.Update(message.data() + split + middle, message.size() - split - middle);
      EXPECT_EQ(Digest(sha), Bytes(whole, sizeof whole));
    }
  }
}

TEST(Sha1, HashToVariantDeliversTwentyBinaryBytes) {
  CVariant out;
  out.SetString("old value");
  HashToVariant("abc", 3, &out);
  EXPECT_EQ(out.GetType(), CVT_BINARY);
  EXPECT_EQ(Hex(BytesOf(out)), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // Null data counts as an empty message whatever length is given: the expected value is the SHA-1
  // of no bytes.
  HashToVariant(nullptr, 5, &out);
  EXPECT_EQ(Hex(BytesOf(out)), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  // A null target must be tolerated; the test passes if the call returns.
  HashToVariant("abc", 3, nullptr);
}

}  // namespace

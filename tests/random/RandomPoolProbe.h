// Reads a pool's state and counter for tests, under the pool's lock. Expected outputs are
// computed from them with CSha1, which Sha1Test checks against published vectors.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "random/CRandomPool.h"
#include "random/Sha1.h"

using Bytes = std::basic_string<std::uint8_t>;

class RandomPoolProbe {
 public:
  static Bytes State(CRandomPool& pool) {
    const std::lock_guard<std::mutex> lock(pool.m_mutex);
    const auto* state = static_cast<const std::uint8_t*>(pool.GetData());
    return state == nullptr ? Bytes() : Bytes(state, pool.GetLength());
  }
  static std::uint32_t Counter(CRandomPool& pool) {
    const std::lock_guard<std::mutex> lock(pool.m_mutex);
    return pool.m_nCounter;
  }
};

inline Bytes Sha1Of(const Bytes& message) {
  std::uint8_t digest[CSha1::kDigestSize];
  CSha1::Hash(message.data(), message.size(), digest);
  return Bytes(digest, sizeof digest);
}

// The output block number counter of a pool in the given state.
inline Bytes ExpectedBlock(const Bytes& state, std::uint32_t counter) {
  Bytes message = state;
  for (int i = 0; i < 4; ++i) message.push_back(static_cast<std::uint8_t>(counter >> (8 * i)));
  return Sha1Of(message);
}

inline Bytes BytesOf(const CVariant& value) {
  const auto* data = static_cast<const std::uint8_t*>(value.GetData());
  return data == nullptr ? Bytes() : Bytes(data, value.GetLength());
}

inline std::string Hex(const Bytes& bytes) {
  std::string text;
  char pair[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    text += pair;
  }
  return text;
}

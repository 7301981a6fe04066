// Helpers shared by the variant and stream tests: hex fixtures and byte-level round trips.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corvella/CMemoryStream.h"
#include "corvella/CVariant.h"

using Bytes = std::vector<std::uint8_t>;

// Bytes of a fixture file tests/foundation/fixtures/NAME: hex pairs, '#' starts a comment.
inline Bytes LoadHexFixture(const std::string& name) {
  std::ifstream file(std::string(CORVELLA_TEST_FIXTURES) + "/foundation/fixtures/" + name);
  EXPECT_TRUE(file.good()) << name;
  Bytes bytes;
  std::string line;
  while (std::getline(file, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string word;
    while (words >> word) bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
  }
  return bytes;
}

// The bytes Serialize writes for value; empty when storing fails.
inline Bytes StoreBytes(CVariant& value, unsigned int* result = nullptr) {
  CMemoryStream stream;
  stream.Open(CSerialStream::modeStore, 0);
  const unsigned int code = value.Serialize(stream);
  if (result != nullptr) *result = code;
  if (code != 0) return {};
  return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Loads value from bytes; returns Serialize's result. consumed receives the bytes read.
inline unsigned int LoadBytes(CVariant& value, const Bytes& bytes, std::uint64_t* consumed = nullptr) {
  CMemoryStream stream;
  stream.OpenForLoad(bytes.data(), bytes.size());
  const unsigned int code = value.Serialize(stream);
  if (consumed != nullptr) *consumed = stream.GetCount();
  return code;
}

inline void PutLE(Bytes& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A record header: type, tag, payload size.
inline Bytes RecordHeader(std::uint16_t type, std::uint16_t tag, std::uint32_t size) {
  Bytes out;
  PutLE(out, type, 2);
  PutLE(out, tag, 2);
  PutLE(out, size, 4);
  return out;
}

inline Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

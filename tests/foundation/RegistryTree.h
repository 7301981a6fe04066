// The keys whose exports are known answers: the three-level key of
// fixtures/registry-three-levels.reg (RegistryExportKey's text) and the transfer key of
// fixtures/registry-transfer-*.reg (the registry editor's file, in its three encodings).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corvella/Registry.h"
#include "foundation/RegistryInternal.h"

inline const char* kThreeLevelKey = "Software/Corvella/Export";

// Writes the key into the current registry; false when a write fails.
inline bool WriteThreeLevelKey() {
  const unsigned char seed[] = {0x01, 0xAB, 0xFF};
  const unsigned char bytes[] = {0x00, 0x10, 0xFF, 0x7F};
  unsigned int failed = 0;
  failed |= RegistrySetString(HKEY_CURRENT_USER, "Software/Corvella/Export", "Name", "Coffer");
  failed |= RegistrySetDWORD(HKEY_CURRENT_USER, "Software/Corvella/Export", "Version", 6);
  failed |= RegistrySetBinary(HKEY_CURRENT_USER, "Software/Corvella/Export", "Seed", seed, sizeof seed);
  // Created before Level2 so that the export's order comes from the names, not from creation.
  failed |= RegistrySetDWORD(HKEY_CURRENT_USER, "Software/Corvella/Export/Level2b", "Last", 0xFFFFFFFF);
  failed |= RegistrySetString(HKEY_CURRENT_USER, "Software/Corvella/Export/Level2", "Path",
                              "C:\\Program Files\\Corvella \"6\"");
  failed |= RegistrySetDWORD(HKEY_CURRENT_USER, "Software/Corvella/Export/Level2", "Flags", 1);
  failed |= RegistrySetString(HKEY_CURRENT_USER, "Software/Corvella/Export/Level2/Level3", "", "default");
  failed |= RegistrySetBinary(HKEY_CURRENT_USER, "Software/Corvella/Export/Level2/Level3", "Bytes", bytes,
                              sizeof bytes);
  return failed == 0;
}

inline std::string ThreeLevelFixturePath() {
  return std::string(CORVELLA_TEST_FIXTURES) + "/foundation/fixtures/registry-three-levels.reg";
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline const char* kTransferKey = "Software/Corvella/Transfer";

struct TransferValue {
  const char* key;
  const char* name;
  std::uint32_t type;
  std::string data;  // as stored
};

// Every value of the transfer key, in the order the fixtures list them.
inline std::vector<TransferValue> TransferValues() {
  std::string bytes300;
  for (int i = 0; i < 300; ++i) bytes300.push_back(static_cast<char>(i * 7 % 256));
  const char* sub = "Software/Corvella/Transfer/Schl\xC3\xBCssel";
  return {
      {kTransferKey, "", REG_SZ, std::string("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\0", 12)},
      {kTransferKey, "Gr\xC3\xB6\xC3\x9F" "e", REG_DWORD, std::string(4, '\0')},
      {kTransferKey, "Empty", REG_SZ, std::string(1, '\0')},
      {kTransferKey, "Max", REG_DWORD, std::string(4, '\xFF')},
      {kTransferKey, "NoBytes", REG_BINARY, ""},
      {kTransferKey, "Bytes300", REG_BINARY, bytes300},
      {kTransferKey, "Path", REG_EXPAND_SZ, std::string("%SystemRoot%\\System32\\drivers\0", 30)},
      {kTransferKey, "List", REG_MULTI_SZ, std::string("eins\0zwei\0drei \xE2\x82\xAC\0\0", 20)},
      {sub, "Name", REG_SZ, std::string("Wert\0", 5)},
  };
}

inline std::string TransferFixturePath(const char* encoding) {
  return std::string(CORVELLA_TEST_FIXTURES) + "/foundation/fixtures/registry-transfer-" + encoding + ".reg";
}

// Writes the transfer key into the current registry; false when a write fails.
inline bool WriteTransferKey() {
  for (const TransferValue& v : TransferValues())
    if (RegistrySetValue(HKEY_CURRENT_USER, v.key, v.name, v.type, v.data.data(), v.data.size()) != 0) return false;
  return true;
}

// Checks that every value of the transfer key is stored with its type and data.
inline void ExpectTransferValues() {
  for (const TransferValue& v : TransferValues()) {
    SCOPED_TRACE(v.name);
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
    ASSERT_TRUE(RegistryReadValue(HKEY_CURRENT_USER, v.key, v.name, &type, &data));
    EXPECT_EQ(type, v.type);
    EXPECT_EQ(data, std::vector<unsigned char>(v.data.begin(), v.data.end()));
  }
}

// The three-level key whose export is the known answer in fixtures/registry-three-levels.reg.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "corvella/Registry.h"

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

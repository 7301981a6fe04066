/*
 * Checks how a variant is stored as a registry value and loaded back, with direct registry calls
 * as a second view of what was written. Strings, numbers and buffers go out and return through a
 * second variant, other registry types are planted directly and then loaded, and failing reads and
 * refused writes must change nothing. A PrivateRegistry is constructed before the first registry
 * call in each test and lives until the test ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "corvella/CVariant.h"
#include "foundation/RegistryInternal.h"
#include "support/PrivateRegistry.h"

namespace {

const char* kKey = "Software/Corvella/Variants";

// Uses the stored length, so zero bytes inside a buffer take part in the comparison. A null
// pointer becomes an empty string, so it equals a buffer of length zero.
std::string Bytes(const CVariant& v) {
  const auto* data = static_cast<const char*>(v.GetData());
  return data != nullptr ? std::string(data, v.GetLength()) : std::string();
}

TEST(CVariantRegistry, StringsNumbersAndBuffersComeBackEqual) {
  PrivateRegistry registry;
  const unsigned char seed[20] = {1, 2, 3, 0, 0, 250, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  CVariant text, empty, number, number2, binary, noBytes, otherCode;
  text.SetString("Coffer \"6\"");
  empty.SetString("");
  number.SetLong(0xDEADBEEF);
  number2.SetType(CVT_LONG2);
  binary.SetBinary(seed, sizeof seed);
  noBytes.SetBinary(nullptr, 0);
  otherCode.SetType(999);  // unknown codes are handled like binary buffers
  const struct {
    const char* name;
    const CVariant* variant;
    // The registry keeps only its own type, so CVT_LONG2 returns as CVT_LONG and the code 999
    // returns as CVT_BINARY.
    std::uint32_t registryType;
    unsigned short readType;
  } cases[] = {
      {"text", &text, REG_SZ, CVT_STRING},       {"empty", &empty, REG_SZ, CVT_STRING},
      {"number", &number, REG_DWORD, CVT_LONG},  {"number2", &number2, REG_DWORD, CVT_LONG},
      {"binary", &binary, REG_BINARY, CVT_BINARY}, {"noBytes", &noBytes, REG_BINARY, CVT_BINARY},
      {"otherCode", &otherCode, REG_BINARY, CVT_BINARY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.variant->WriteToRegistry(HKEY_CURRENT_USER, kKey, c.name), 0u);
    EXPECT_EQ(RegistryGetValueType(HKEY_CURRENT_USER, kKey, c.name), c.registryType);
    CVariant back;
    back.SetTag(77);
    ASSERT_EQ(back.ReadFromRegistry(HKEY_CURRENT_USER, kKey, c.name), 0u);
    EXPECT_EQ(back.GetType(), c.readType);
    EXPECT_EQ(back.GetTag(), 77);  // the tag stays
    EXPECT_EQ(back.GetLong(), c.variant->GetLong());
    if (c.readType == CVT_STRING) EXPECT_STREQ(back.GetString(), c.variant->GetString());
    else EXPECT_EQ(Bytes(back), Bytes(*c.variant));
  }
}

TEST(CVariantRegistry, OtherRegistryTypesLoadAsTheirRawBytes) {
  PrivateRegistry registry;
  // The explicit length keeps the ending zero, 8 characters plus 1; without it the string would
  // stop before that byte.
  const std::string expand("%HOME%/x\0", 9);
  const std::string multi("a\0bc\0\0", 6);
  ASSERT_EQ(RegistrySetValue(HKEY_CURRENT_USER, kKey, "expand", REG_EXPAND_SZ, expand.data(), expand.size()), 0u);
  ASSERT_EQ(RegistrySetValue(HKEY_CURRENT_USER, kKey, "multi", REG_MULTI_SZ, multi.data(), multi.size()), 0u);
  for (const auto& [name, bytes] : {std::pair{"expand", expand}, std::pair{"multi", multi}}) {
    SCOPED_TRACE(name);
    CVariant v;
    ASSERT_EQ(v.ReadFromRegistry(HKEY_CURRENT_USER, kKey, name), 0u);
    EXPECT_EQ(v.GetType(), CVT_BINARY);
    EXPECT_EQ(Bytes(v), bytes);
  }
}

TEST(CVariantRegistry, AFailedReadLeavesTheVariantAndRefusedTypesStoreNothing) {
  PrivateRegistry registry;
  // Two bytes are too few for a four-byte REG_DWORD, so this value exists but cannot be read as a
  // number.
  ASSERT_EQ(RegistrySetValue(HKEY_CURRENT_USER, kKey, "short", REG_DWORD, "ab", 2), 0u);
  for (const char* name : {"missing", "short"}) {
    CVariant v;
    v.SetString("keep");
    v.SetTag(9);
    EXPECT_EQ(v.ReadFromRegistry(HKEY_CURRENT_USER, kKey, name), 1u) << name;
    EXPECT_STREQ(v.GetString(), "keep");
    EXPECT_EQ(v.GetTag(), 9);
  }
  // Element 0 stays as constructed, so the type of a fresh variant must be refused as well.
  CVariant refused[5];
  refused[1].SetByte(1);
  refused[2].SetWord(2);
  refused[3].SetQWord(3);
  refused[4].SetType(CVT_CONTAINER);
  for (const CVariant& v : refused) {
    SCOPED_TRACE(v.GetType());
    EXPECT_EQ(v.WriteToRegistry(HKEY_CURRENT_USER, kKey, "refused"), 1u);
    EXPECT_EQ(RegistryValueExists(HKEY_CURRENT_USER, kKey, "refused"), 0);
  }
}

}  // namespace

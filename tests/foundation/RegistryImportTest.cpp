#include "foundation/RegistryImport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvella/RegistryExport.h"
#include "foundation/RegistryInternal.h"
#include "foundation/RegistryTree.h"
#include "support/PrivateRegistry.h"

namespace {

std::string Export(HKEY root, const char* path) {
  CStr text("");
  RegistryExportKey(root, path, &text);
  return std::string(text.IsEmpty() ? "" : static_cast<const char*>(text));
}

std::vector<unsigned char> Bytes(const std::string& text) { return std::vector<unsigned char>(text.begin(), text.end()); }

TEST(RegistryImport, ExportReadsBackToTheSameTree) {
  PrivateRegistry registry;
  ASSERT_TRUE(WriteThreeLevelKey());
  const char* tricky = "Software/Corvella/Export/Tricky \"name\" [x]";
  const struct {
    const char* name;
    std::uint32_t type;
    std::string data;
  } values[] = {
      {"", REG_SZ, std::string("default\0", 8)},
      {"quote\"back\\slash\nline", REG_SZ, std::string("C:\\a \"b\"\r\nc\0", 13)},
      {"inner NUL", REG_SZ, std::string("a\0b", 3)},
      {"expand", REG_EXPAND_SZ, std::string("%HOME%\0", 7)},
      {"multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5)},
      {"qword", 11, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
      {"short dword", REG_DWORD, "ab"},
      {"empty", REG_BINARY, ""},
      {"=;[]@", REG_DWORD, std::string("\0\0\0\x80", 4)},
  };
  for (const auto& v : values)
    ASSERT_EQ(RegistrySetValue(HKEY_CURRENT_USER, tricky, v.name, v.type, v.data.data(), v.data.size()), 0u);
  ASSERT_EQ(RegistryCreateKey(HKEY_CURRENT_USER, "Software/Corvella/Export/Empty key", nullptr), 0u);
  const std::string exported = Export(HKEY_CURRENT_USER, "Software/Corvella");

  std::vector<RegImportKey> keys;
  std::string error;
  ASSERT_TRUE(ParseRegistryText(exported, &keys, &error)) << error;
  PrivateRegistry target;
  ASSERT_TRUE(WriteRegistryKeys(keys, &error)) << error;
  EXPECT_EQ(Export(HKEY_CURRENT_USER, "Software/Corvella"), exported);
  for (const auto& v : values) {
    SCOPED_TRACE(v.name);
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
    ASSERT_TRUE(RegistryReadValue(HKEY_CURRENT_USER, tricky, v.name, &type, &data));
    EXPECT_EQ(type, v.type);
    EXPECT_EQ(data, Bytes(v.data));
  }
}

TEST(RegistryImport, AcceptsTheFormsOfHandWrittenFiles) {
  const std::string text =
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; a comment\r\n"
      "  [HKLM/Software//Corvella/]  \r\n"
      "\"Count\" = dword:FF\r\n"
      "@=\"x\"\r\n"
      "\"Bytes\"=hex:0A, 0b ,\\\r\n"
      "   c,\\\r\n"
      "  0d\r\n"
      "[HKEY_CURRENT_USER]\n"
      "\"Empty\"=hex(7):\n"
      "\"Type\"=hex(B):01\n";
  std::vector<RegImportKey> keys;
  std::string error;
  ASSERT_TRUE(ParseRegistryText(text, &keys, &error)) << error;
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].root, HKEY_LOCAL_MACHINE);
  EXPECT_EQ(keys[0].path, "Software\\Corvella");
  ASSERT_EQ(keys[0].values.size(), 3u);
  EXPECT_EQ(keys[0].values[0].name, "Count");
  EXPECT_EQ(keys[0].values[0].type, REG_DWORD);
  EXPECT_EQ(keys[0].values[0].data, (std::vector<unsigned char>{0xFF, 0, 0, 0}));
  EXPECT_EQ(keys[0].values[1].name, "");
  EXPECT_EQ(keys[0].values[1].data, Bytes(std::string("x\0", 2)));
  EXPECT_EQ(keys[0].values[2].type, REG_BINARY);
  EXPECT_EQ(keys[0].values[2].data, (std::vector<unsigned char>{0x0A, 0x0B, 0x0C, 0x0D}));
  EXPECT_EQ(keys[1].root, HKEY_CURRENT_USER);
  EXPECT_EQ(keys[1].path, "");
  ASSERT_EQ(keys[1].values.size(), 2u);
  EXPECT_EQ(keys[1].values[0].type, REG_MULTI_SZ);
  EXPECT_TRUE(keys[1].values[0].data.empty());
  EXPECT_EQ(keys[1].values[1].type, 11u);
}

TEST(RegistryImport, BrokenLinesAreRefusedWithTheirLineNumber) {
  const std::string tooLongKey = "[HKCU\\" + std::string(256, 'k') + "]";
  const std::string tooLongName = "\"" + std::string(16384, 'n') + "\"=dword:1";
  const struct {
    std::string line;
    const char* reason;
  } cases[] = {
      {"[HKEY_CURRENT_USER\\Software", "must end with ']'"},
      {"[HKEY_NOWHERE\\Software]", "name of a root"},
      {"[]", "name of a root"},
      {"[-HKEY_CURRENT_USER\\Software]", "deleting keys"},
      {"[HKCU\\tab\there]", "control character"},
      {tooLongKey, "longer than 255"},
      {tooLongName, "longer than 16,383"},
      {"\"v\"=dword:123456789", "1 to 8 hex digits"},
      {"\"v\"=dword:", "1 to 8 hex digits"},
      {"\"v\"=dword:12 34", "1 to 8 hex digits"},
      {"\"v\"=hex:1,2g", "pairs of hex digits"},
      {"\"v\"=hex:01,,02", "pairs of hex digits"},
      {"\"v\"=hex:123", "pairs of hex digits"},
      {"\"v\"=hex(zz):00", "type number"},
      {"\"v\"=hex(123456789):00", "type number"},
      {"\"v\"=\"unterminated", "no closing"},
      {"\"v\"=\"bad \\q escape\"", "unknown escape"},
      {"\"v\"=\"text\" more", "after the closing"},
      {"\"v\"=-", "deleting values"},
      {"\"v\"=word:1", "unknown value data"},
      {"\"v\" dword:1", "followed by '='"},
      {"\"unterminated name=dword:1", "no closing"},
      {"garbage", "neither a key header nor a value"},
      {std::string("\"v\"=\"a\0b\"", 9), "NUL bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 60));
    // The broken line comes third, after a key header and a good value.
    const std::string text = "[HKEY_CURRENT_USER\\Software\\Good]\n\"ok\"=dword:1\n" + c.line + "\n\"after\"=dword:2\n";
    std::vector<RegImportKey> keys;
    std::string error;
    EXPECT_FALSE(ParseRegistryText(text, &keys, &error));
    EXPECT_TRUE(keys.empty());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    if (c.line.find('\0') == std::string::npos) {
      EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
    }
  }
  const struct {
    const char* text;
    const char* error;
  } whole[] = {
      {"\"v\"=dword:1\n", "line 1: a value comes before the first key header"},
      {"[HKCU\\A]\n\"v\"=hex:01,\\\n  02,\\\n", "line 3: the bytes continue past the end of the text"},
  };
  for (const auto& w : whole) {
    std::vector<RegImportKey> keys;
    std::string error;
    EXPECT_FALSE(ParseRegistryText(w.text, &keys, &error));
    EXPECT_EQ(error, w.error);
  }
}

TEST(RegistryImport, AFailedWriteNamesTheKeyAndValue) {
  PrivateRegistry registry;
  std::ofstream(registry.UserHive(), std::ios::binary) << "not a database";
  std::vector<RegImportKey> keys;
  std::string error;
  ASSERT_TRUE(ParseRegistryText("[HKCU\\Software\\X]\n\"v\"=dword:1\n", &keys, &error));
  EXPECT_FALSE(WriteRegistryKeys(keys, &error));
  EXPECT_NE(error.find("HKEY_CURRENT_USER\\Software\\X"), std::string::npos) << error;
  EXPECT_NE(error.find("not a database"), std::string::npos) << error;
}

}  // namespace

/*
 * Writes keys into a private store, exports them and compares the text with literals or fixture
 * files. Two forms are covered: RegistryExportKey appends plain report text to a string, while
 * RegistryExportFileText gives the text of a registry file, which RegistryFileBytes then encodes.
 * The last test calls RegistryFileValueLine directly, with no store, to check where long hex data
 * is broken into lines.
 */
#include "corvella/RegistryExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "foundation/RegistryExportFile.h"
#include "foundation/RegistryInternal.h"
#include "foundation/RegistryTree.h"
#include "support/PrivateRegistry.h"

namespace {

// RegistryExportKey appends, so it gets a fresh string here. The empty case is handled apart from
// the pointer conversion and gives an empty std::string.
std::string Export(HKEY root, const char* path) {
  CStr text("");
  RegistryExportKey(root, path, &text);
  return std::string(text.IsEmpty() ? "" : static_cast<const char*>(text));
}

TEST(RegistryExport, ThreeLevelKeyMatchesTheKnownAnswer) {
  PrivateRegistry registry;
  ASSERT_TRUE(WriteThreeLevelKey());
  const std::string expected = ReadWholeFile(ThreeLevelFixturePath());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Export(HKEY_CURRENT_USER, "Software/Corvella/Export"), expected);
  // Backslashes and a trailing separator must name the same key as the slash form and give the
  // same header line.
  EXPECT_EQ(Export(HKEY_CURRENT_USER, "Software\\Corvella\\Export\\"), expected);
}

TEST(RegistryExport, LinesOfTheCommonTypes) {
  PrivateRegistry registry;
  const unsigned char binary[] = {0x01, 0xAB, 0xFF};
  // Count is written before Bytes and must come out first: values keep the order of writing, not
  // that of the alphabet.
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, "SOFTWARE/Corvella", "Count", 1), 0u);
  ASSERT_EQ(RegistrySetBinary(HKEY_CURRENT_USER, "SOFTWARE/Corvella", "Bytes", binary, sizeof binary), 0u);
  EXPECT_EQ(Export(HKEY_CURRENT_USER, "SOFTWARE/Corvella"),
            "[HKEY_CURRENT_USER\\SOFTWARE\\Corvella]\n"
            "\"Count\"=dword:00000001\n"
            "\"Bytes\"=hex:01,ab,ff\n\n");
}

TEST(RegistryExport, NamesAndTextAreEscapedAndOtherTypesKeepTheirNumber) {
  PrivateRegistry registry;
  const char* key = "Software/Escapes";
  // Text is quoted only if its one NUL is the terminator at the end; otherwise the bytes are
  // listed after the type number, as in hex(1). A dword of two bytes likewise becomes hex(4). The
  // number itself is hexadecimal. Data is built with explicit lengths so that embedded NULs
  // survive.
  const struct {
    const char* name;
    std::uint32_t type;
    std::string data;
    const char* line;
  } cases[] = {
      {"", REG_SZ, std::string("default\0", 8), "@=\"default\""},
      {"@", REG_SZ, std::string("at\0", 3), "\"@\"=\"at\""},
      {"quote\"back\\slash", REG_SZ, std::string("C:\\Temp \"x\"\0", 12), "\"quote\\\"back\\\\slash\"=\"C:\\\\Temp \\\"x\\\"\""},
      {"two\nlines\r", REG_SZ, std::string("a\r\nb\0", 5), "\"two\\nlines\\r\"=\"a\\r\\nb\""},
      {"no terminator", REG_SZ, "abc", "\"no terminator\"=hex(1):61,62,63"},
      {"inner NUL", REG_SZ, std::string("a\0b\0", 4), "\"inner NUL\"=hex(1):61,00,62,00"},
      {"expand", REG_EXPAND_SZ, std::string("%HOME%\0", 7), "\"expand\"=hex(2):25,48,4f,4d,45,25,00"},
      {"multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5), "\"multi\"=hex(7):61,00,62,00,00"},
      {"short dword", REG_DWORD, "ab", "\"short dword\"=hex(4):61,62"},
      {"empty binary", REG_BINARY, "", "\"empty binary\"=hex:"},
      {"big type", 0x1234, "\xFF", "\"big type\"=hex(1234):ff"},
      {"none", 0, "", "\"none\"=hex(0):"},
  };
  std::string expected = "[HKEY_CURRENT_USER\\Software\\Escapes]\n";
  for (const auto& c : cases) {
    ASSERT_EQ(RegistrySetValue(HKEY_CURRENT_USER, key, c.name, c.type, c.data.data(), c.data.size()), 0u) << c.name;
    expected += std::string(c.line) + "\n";
  }
  EXPECT_EQ(Export(HKEY_CURRENT_USER, key), expected + "\n");
}

TEST(RegistryExport, AppendsToTheTextAndLeavesItAloneForMissingKeys) {
  PrivateRegistry registry;
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, "Software/A", "v", 2), 0u);
  CStr text("before\n");
  RegistryExportKey(HKEY_CURRENT_USER, "Software/Nowhere", &text);
  RegistryExportKey(HKEY_LOCAL_MACHINE, "Software/Nowhere", &text);
  // A root handle that the export does not accept must leave the text as it was, just like a
  // missing key.
  RegistryExportKey(reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000004u)), "Software/A", &text);
  EXPECT_EQ(std::string(text), "before\n");
  RegistryExportKey(HKEY_LOCAL_MACHINE, "Software/A", &text);
  RegistryExportKey(HKEY_LOCAL_MACHINE, "Software/A", nullptr);
  EXPECT_EQ(std::string(text), "before\n[HKEY_LOCAL_MACHINE\\Software\\A]\n\"v\"=dword:00000002\n\n");
  // The root itself has no path after its name.
  const std::string start = "[HKEY_LOCAL_MACHINE]\n\n[HKEY_LOCAL_MACHINE\\Software]\n";
  // Only the beginning is compared, which is enough to show that the root's header has no trailing
  // backslash.
  EXPECT_EQ(Export(HKEY_LOCAL_MACHINE, "").substr(0, start.size()), start);
}

TEST(RegistryExport, FileFormMatchesTheUtf16FixtureByteForByte) {
  PrivateRegistry registry;
  ASSERT_TRUE(WriteTransferKey());
  const std::string expected = ReadWholeFile(TransferFixturePath("utf16"));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(RegistryFileBytes(RegistryExportFileText(HKEY_CURRENT_USER, kTransferKey)), expected);
  EXPECT_EQ(RegistryExportFileText(HKEY_CURRENT_USER, "Software/Nowhere"), "");
  // The diagnostics report's text keeps its own form: no header, hex data as stored, unwrapped.
  const std::string text = Export(HKEY_CURRENT_USER, kTransferKey);
  EXPECT_EQ(text.rfind("[HKEY_CURRENT_USER\\Software\\Corvella\\Transfer]\n@=", 0), 0u) << text;
  // Here each character of the path is one stored byte, 25,53 for "%S", and the terminator is a
  // single 00. The file form holds UTF-16 units instead, so the two outputs must not be merged.
  EXPECT_NE(text.find("\"Path\"=hex(2):25,53,79,73,74,65,6d,52,6f,6f,74,25,5c,53,79,73,74,65,6d,33,32,5c,64,72,69,76,65,"
                      "72,73,00\n"),
            std::string::npos)
      << text;
}

TEST(RegistryExport, FileFormWrapsLongHexAsTheRegistryEditorDoes) {
  // "a"=hex: is 8 characters: 23 bytes and their commas make 77, the last line that takes one
  // more ',' and the '\\'. After a name of 72 characters the line is full before the first byte.
  const std::string longName(72, 'n');
  // With 24 bytes, the first line holds 8 + 23 * 3 = 77 characters and a backslash, so its end is
  // at offset 78. The long name gives 79 characters before any byte; the backslash fills the line
  // to 80.
  const struct {
    std::string name;
    std::size_t size;
    std::size_t firstBreak;  // offset of the first line end, npos for none
  } cases[] = {
      {"a", 0, std::string::npos},
      {"a", 23, std::string::npos},
      {"a", 24, 8 + 23 * 3 + 1},
      {"a", 300, 8 + 23 * 3 + 1},
      {longName, 2, longName.size() + 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.name.size()) + " " + std::to_string(c.size));
    const std::string line = RegistryFileValueLine(c.name.c_str(), REG_BINARY, std::vector<unsigned char>(c.size, 0xAB));
    EXPECT_EQ(line.find('\n'), c.firstBreak);
    // Every line holds at most 80 characters; every line but the last ends with '\\' after the
    // type or a comma, and the next starts with two blanks and a byte.
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
      const std::size_t end = line.find('\n', start);
      parts.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    std::size_t commas = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const std::string& part = parts[i];
      EXPECT_LE(part.size(), 80u) << part;
      if (i + 1 < parts.size()) {
        // A break right after the colon is allowed on the first line only, for names that leave no
        // room for a byte.
        EXPECT_TRUE(part.ends_with(",\\") || (i == 0 && part.ends_with(":\\"))) << part;
      }
      if (i > 0) {
        EXPECT_TRUE(part.starts_with("  ") && part.size() >= 4 && std::isxdigit(static_cast<unsigned char>(part[2])))
            << part;
      }
      commas += static_cast<std::size_t>(std::count(part.begin(), part.end(), ','));
    }
    // Bytes are separated by commas, so n bytes need n - 1 of them over all lines, and empty data
    // needs none. A byte lost or doubled at a break would show here.
    EXPECT_EQ(commas + (c.size > 0 ? 1 : 0), c.size);
  }
}

}  // namespace

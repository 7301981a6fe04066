/*
 * Parses registry text into a list of keys with ParseRegistryText, applies the list with
 * WriteRegistryKeys, and checks the stored values or the refusal. Parsing comes first and yields
 * no keys on failure, so a faulty text leaves nothing to write. The round-trip tests export a
 * store, import the text and export again, expecting identical output. Others cover hand-written
 * forms, the accepted encodings, exact error lines and the UTF-16 and Windows-1252 conversions
 * underneath.
 */
#include "foundation/RegistryImport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvella/RegistryExport.h"
#include "foundation/RegistryExportEncoding.h"
#include "foundation/RegistryExportFile.h"
#include "foundation/RegistryInternal.h"
#include "foundation/RegistryTree.h"
#include "support/PrivateRegistry.h"

namespace {

std::string Export(HKEY root, const char* path) {
  CStr text("");
  RegistryExportKey(root, path, &text);
  return std::string(text.IsEmpty() ? "" : static_cast<const char*>(text));
}

// Copies by length, so NULs inside the text and at its end stay part of the expected data.
std::vector<unsigned char> Bytes(const std::string& text) { return std::vector<unsigned char>(text.begin(), text.end()); }

TEST(RegistryImport, ExportReadsBackToTheSameTree) {
  PrivateRegistry registry;
  ASSERT_TRUE(WriteThreeLevelKey());
  const char* tricky = "Software/Corvella/Export/Tricky \"name\" [x]";
  // These values strain the syntax: names with quotes, line ends or only punctuation, text with no
  // terminator, and a dword of the wrong size. The bytes 00 00 00 80 also check that the top bit
  // of a dword survives.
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
  // Declared only after the export has been taken, so that the keys are written and compared with
  // this store in place, not the one they came from.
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
  // One text gathers the tolerated variations: a byte order mark, both line endings, a comment,
  // short root names, doubled and trailing slashes, blanks around '=' and hex bytes, and a data
  // line continued twice.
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
  // A dword is stored low byte first and always fills four bytes, so FF becomes FF 00 00 00.
  EXPECT_EQ(keys[0].values[0].data, (std::vector<unsigned char>{0xFF, 0, 0, 0}));
  EXPECT_EQ(keys[0].values[1].name, "");
  // Quoted text gains its terminating NUL in parsing: "x" is two bytes.
  EXPECT_EQ(keys[0].values[1].data, Bytes(std::string("x\0", 2)));
  EXPECT_EQ(keys[0].values[2].type, REG_BINARY);
  // A single hex digit counts as a whole byte, c becoming 0x0C, and the continued lines join into
  // one value.
  EXPECT_EQ(keys[0].values[2].data, (std::vector<unsigned char>{0x0A, 0x0B, 0x0C, 0x0D}));
  EXPECT_EQ(keys[1].root, HKEY_CURRENT_USER);
  EXPECT_EQ(keys[1].path, "");
  ASSERT_EQ(keys[1].values.size(), 2u);
  EXPECT_EQ(keys[1].values[0].type, REG_MULTI_SZ);
  EXPECT_TRUE(keys[1].values[0].data.empty());
  // The number in hex(B) is hexadecimal, so the type is 11.
  EXPECT_EQ(keys[1].values[1].type, 11u);
}

TEST(RegistryImport, BrokenLinesAreRefusedWithTheirLineNumber) {
  // Both strings are one past their limit: 256 characters against 255 for a key name, 16,384
  // against 16,383 for a value name.
  const std::string tooLongKey = std::string("[HKCU\\").append(256, 'k').append("]");
  const std::string tooLongName = std::string("\"").append(16384, 'n').append("\"=dword:1");
  const struct {
    std::string line;
    const char* reason;
    // The line number the error must give; 3 is where the broken line is placed, and only the
    // continued case overrides it.
    int at = 3;
  } cases[] = {
      {"[HKEY_CURRENT_USER\\Software", "must end with ']'"},
      {"[HKEY_NOWHERE\\Software]", "name of a root"},
      {"[]", "name of a root"},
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
      {"\"v\"=word:1", "unknown value data"},
      {"\"v\" dword:1", "followed by '='"},
      {"\"unterminated name=dword:1", "no closing"},
      {"garbage", "neither a key header nor a value"},
      {std::string("\"v\"=\"a\0b\"", 9), "NUL bytes"},
      {"[-HKCU]", "root key cannot be deleted"},
      {"\"v\"=hex:01,02\\\n  03", "must end with \",\\\""},
      // A fault in a continued line of bytes is reported at that line.
      {"\"v\"=hex:01,\\\n  0g", "pairs of hex digits", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 60));
    // The broken line comes third, after a key header and a good value.
    const std::string text = "[HKEY_CURRENT_USER\\Software\\Good]\n\"ok\"=dword:1\n" + c.line + "\n\"after\"=dword:2\n";
    std::vector<RegImportKey> keys;
    std::string error;
    EXPECT_FALSE(ParseRegistryText(text, &keys, &error));
    // The good key and value before the broken line must not be handed out either: a caller gets
    // the whole text or nothing.
    EXPECT_TRUE(keys.empty());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.rfind("line " + std::to_string(c.at) + ": ", 0), 0u) << error;
  }
  const struct {
    const char* text;
    const char* error;
  } whole[] = {
      {"\"v\"=dword:1\n", "line 1: a value comes before the first key header"},
      {"[HKCU\\A]\n\"v\"=hex:01,\\\n  02,\\\n", "line 3: the bytes continue past the end of the text"},
      {"[-HKCU\\A]\n\"v\"=dword:1\n", "line 2: a value cannot follow a key deletion ([-...])"},
      {"Windows Registry Editor Version 5.00\n\n[HKCU\\A]\n\"v\"=hex(2):41,00,42\n",
       "line 4: the text data holds an odd number of bytes, which is not UTF-16"},
      {"Windows Registry Editor Version 5.00\n\n[HKCU\\A]\n\"v\"=hex(7):41,00,\\\n  00,d8,00,00\n",
       "line 4: the text data holds an unpaired UTF-16 surrogate"},
      {"\xFE\xFF\0W", "line 1: the text is UTF-16 big-endian; save it as UTF-16 LE or UTF-8"},
  };
  for (const auto& w : whole) {
    std::vector<RegImportKey> keys;
    std::string error;
    EXPECT_FALSE(ParseRegistryText(w.text, &keys, &error));
    EXPECT_EQ(error, w.error);
  }
}

// The text UTF-16 LE with a byte order mark, as the registry editor saves it.
std::string Utf16File(const std::string& text) { return RegistryFileBytes(text); }

TEST(RegistryImport, FaultsInUtf16FilesNameTheirLine) {
  const std::string good = "Windows Registry Editor Version 5.00\n\n[HKCU\\A]\n";
  const struct {
    std::string file;
    const char* error;
  } cases[] = {
      {Utf16File(good + "\"v\"=dword:xyz\n"), "line 4: dword: needs 1 to 8 hex digits"},
      {Utf16File(good) + std::string("\x00\xD8\x41\x00", 4), "line 4: the UTF-16 text holds an unpaired surrogate"},
      {Utf16File(good) + "\x41", "line 4: the UTF-16 text ends in half a character"},
      {Utf16File(good + "\"v\"=\"a") + std::string("\0\0", 2) + Utf16File("b\"\n").substr(2),
       "line 4: the text holds NUL bytes (UTF-16 needs a byte order mark)"},
      // Without a byte order mark UTF-16 is not recognised; the refusal names the first line.
      {Utf16File(good).substr(2), "line 1: the text holds NUL bytes (UTF-16 needs a byte order mark)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<RegImportKey> keys;
    std::string error;
    EXPECT_FALSE(ParseRegistryText(c.file, &keys, &error));
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(error, c.error);
  }
}

TEST(RegistryImport, EveryEncodingOfTheTransferFileGivesTheSameValues) {
  const std::string utf8 = ReadWholeFile(TransferFixturePath("utf8"));
  ASSERT_EQ(utf8.substr(0, 3), "\xEF\xBB\xBF");
  const std::string utf16 = ReadWholeFile(TransferFixturePath("utf16"));
  const struct {
    const char* encoding;
    std::string file;
    bool deletes;  // the file deletes the key "Old" and the value "Stale"
  } cases[] = {
      {"UTF-16 LE", utf16, false},
      {"UTF-8 with a byte order mark", utf8, true},
      {"UTF-8 without one", utf8.substr(3), true},
      {"REGEDIT4 in Windows-1252", ReadWholeFile(TransferFixturePath("ansi")), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    PrivateRegistry registry;
    // Old gets keys two levels below it, so deleting it must remove a whole branch. The UTF-16
    // file holds no deletions; with it, both Old and Stale must still be there afterwards, which
    // shows that an import merges into the store.
    ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, "Software/Corvella/Old/Deeper/Deepest", "x", 1), 0u);
    ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, kTransferKey, "Stale", 1), 0u);
    std::vector<RegImportKey> keys;
    std::string error;
    ASSERT_TRUE(ParseRegistryText(c.file, &keys, &error)) << error;
    ASSERT_TRUE(WriteRegistryKeys(keys, &error)) << error;
    ExpectTransferValues();
    EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, "Software/Corvella/Old"), c.deletes ? 0 : 1);
    EXPECT_EQ(RegistryValueExists(HKEY_CURRENT_USER, kTransferKey, "Stale"), c.deletes ? 0 : 1);
    if (c.deletes) {
      // Nothing else is left: the store exports as the known answer.
      EXPECT_EQ(RegistryFileBytes(RegistryExportFileText(HKEY_CURRENT_USER, kTransferKey)), utf16);
      // Deleting again what is already gone succeeds.
      EXPECT_TRUE(WriteRegistryKeys(keys, &error)) << error;
    }
  }
}

TEST(RegistryImport, FileFormRoundTripIsExactForEveryValueKind) {
  const char* key = "Software/Round \"trip\" [\xC3\xA9t\xC3\xA9]";
  const std::string longName(90, 'L');
  // Each entry is a case that a change of encoding could damage. Bytes that are not UTF-8 must
  // come back unchanged, among them ED B2 80: it looks like an encoded U+DC80, the very unit that
  // stands for a lone byte 80, and must be kept as three separate bytes. The 90-character name and
  // the 100 and 200 byte values force line breaks.
  const struct {
    std::string name;
    std::uint32_t type;
    std::string data;
  } values[] = {
      {"", REG_SZ, std::string("\xE2\x82\xAC 5\0", 6)},
      {"two\nlines \"q\" \\", REG_SZ, std::string("a\r\nb\0", 5)},
      {"empty, no terminator", REG_SZ, ""},
      {"no terminator", REG_SZ, "abc"},
      {"inner NUL", REG_SZ, std::string("a\0b\0", 4)},
      {"not UTF-8", REG_SZ, std::string("caf\xE9 \xED\xA0\x80 \xC0\x80\0", 12)},
      {"expand, Latin-1", REG_EXPAND_SZ, std::string("%HOME%\\\xFC\0", 9)},
      {"multi", REG_MULTI_SZ, std::string("a\0\xC3\xA9\0\xF0\x9F\x94\x91\0\0", 11)},
      {"multi, cut", REG_MULTI_SZ, std::string("a\0b", 3)},
      {"escape-like bytes", REG_SZ, std::string("\xED\xB2\x80\0", 4)},
      {"dword 0", REG_DWORD, std::string(4, '\0')},
      {"short dword", REG_DWORD, "ab"},
      {"qword", 11, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
      {"none", 0, ""},
      {"link", 6, std::string("\xFF\x00\x01", 3)},
      {longName, REG_BINARY, std::string(100, '\x5A')},
      {"n\xC3\xA4me", REG_EXPAND_SZ, std::string(200, 'x') + '\0'},
  };
  for (const bool utf16 : {true, false}) {
    SCOPED_TRACE(utf16 ? "UTF-16 file" : "UTF-8 text");
    PrivateRegistry registry;
    for (const auto& v : values)
      ASSERT_EQ(RegistrySetValue(HKEY_CURRENT_USER, key, v.name.c_str(), v.type, v.data.data(), v.data.size()), 0u);
    const std::string text = RegistryExportFileText(HKEY_CURRENT_USER, "Software");
    // Without this deletion the old values would still be in the store, and the reads below would
    // pass even if the import wrote nothing.
    ASSERT_EQ(RegistryDeleteKey(HKEY_CURRENT_USER, "Software"), 0u);
    std::vector<RegImportKey> keys;
    std::string error;
    // The same text is read once as encoded file bytes and once directly as UTF-8, so both ways
    // into the parser must give equal data.
    ASSERT_TRUE(ParseRegistryText(utf16 ? RegistryFileBytes(text) : text, &keys, &error)) << error;
    ASSERT_TRUE(WriteRegistryKeys(keys, &error)) << error;
    for (const auto& v : values) {
      SCOPED_TRACE(v.name.substr(0, 20));
      std::uint32_t type = 0;
      std::vector<unsigned char> data;
      ASSERT_TRUE(RegistryReadValue(HKEY_CURRENT_USER, key, v.name.c_str(), &type, &data));
      EXPECT_EQ(type, v.type);
      EXPECT_EQ(data, Bytes(v.data));
    }
    // A second export also catches what the single reads cannot, such as extra values or a changed
    // order.
    EXPECT_EQ(RegistryExportFileText(HKEY_CURRENT_USER, "Software"), text);
  }
}

TEST(RegistryImport, EncodingsKnownAnswers) {
  // Units are written low byte first: the euro sign U+20AC becomes AC 20, and U+1F511 becomes the
  // pair D83D DD11. ED A0 80 would be a surrogate in UTF-8, which is not valid, so it travels as
  // three single bytes. Each pair is checked in both directions.
  const struct {
    std::string stored;
    std::string utf16;
  } pairs[] = {
      {"", ""},
      {std::string("a\0", 2), std::string("a\0\0\0", 4)},
      {"\xE2\x82\xAC", "\xAC\x20"},
      {"\xF0\x9F\x94\x91", "\x3D\xD8\x11\xDD"},
      // Bytes outside UTF-8 travel as U+DC80 to U+DCFF, one unit each.
      {"\xE9t\xC3", std::string("\xE9\xDC" "t\0" "\xC3\xDC", 6)},
      {"\xED\xA0\x80", "\xED\xDC\xA0\xDC\x80\xDC"},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.stored);
    EXPECT_EQ(EncodeUtf16Le(p.stored), p.utf16);
    std::string back;
    std::size_t failedAt = 99;
    EXPECT_TRUE(DecodeUtf16Le(p.utf16, &back, &failedAt));
    EXPECT_EQ(back, p.stored);
  }
  // failedAt is the byte offset where the faulty unit starts: in "a\0b" the lone b is at 2. DC00
  // and DC7F lie just below the range used for single bytes, so they are refused as unpaired. A
  // high surrogate followed by 'A' is reported at the surrogate, offset 0.
  const struct {
    std::string utf16;
    std::size_t failedAt;
  } broken[] = {
      {"a", 0},
      {std::string("a\0b", 3), 2},
      {std::string("a\0\x00\xD8", 4), 2},
      {std::string("\x00\xDC", 2), 0},
      {std::string("\x7F\xDC", 2), 0},
      {std::string("\x00\xD8\x41\x00", 4), 0},
  };
  for (const auto& b : broken) {
    SCOPED_TRACE(b.failedAt);
    std::string back;
    // 99 is none of the expected offsets, so a decoder that fails without setting the position is
    // noticed.
    std::size_t failedAt = 99;
    EXPECT_FALSE(DecodeUtf16Le(b.utf16, &back, &failedAt));
    EXPECT_EQ(failedAt, b.failedAt);
  }
  // Byte 80 is the euro sign and 9F is U+0178 in this code page; 81 has no character there and
  // passes as U+0081. The literals are split because a hex escape would otherwise take in the
  // following e.
  EXPECT_EQ(DecodeWindows1252("Gr\xFC\xDF" "e \x80 \x81\x9F"), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xC2\x81\xC5\xB8");
}

TEST(RegistryImport, AFailedWriteNamesTheKeyAndValue) {
  PrivateRegistry registry;
  // The temporary stream closes at the end of this statement, so the damaged file is on disk
  // before the import tries to write to it.
  std::ofstream(registry.UserHive(), std::ios::binary) << "not a database";
  std::vector<RegImportKey> keys;
  std::string error;
  ASSERT_TRUE(ParseRegistryText("[HKCU\\Software\\X]\n\"v\"=dword:1\n", &keys, &error));
  EXPECT_FALSE(WriteRegistryKeys(keys, &error));
  // The message must give the root's full name although the text used HKCU, and also the
  // underlying reason for the failure.
  EXPECT_NE(error.find("HKEY_CURRENT_USER\\Software\\X"), std::string::npos) << error;
  EXPECT_NE(error.find("not a database"), std::string::npos) << error;
}

}  // namespace

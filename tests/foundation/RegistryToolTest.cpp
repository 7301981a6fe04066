// corvella-reg, the built program, run against private hives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "corvella/Registry.h"
#include "foundation/RegistryExportEncoding.h"
#include "foundation/RegistryImport.h"
#include "foundation/RegistryTree.h"
#include "support/ChildProcess.h"
#include "support/PrivateRegistry.h"

namespace {

#ifdef CORVELLA_REG_TOOL

// A code of -1 means the program was not started. Exit codes of 0 and 1 come from the tool itself,
// so a failed start cannot pass for either of them.
struct ToolResult {
  int code;
  std::string out;
  std::string err;
};

// Makes a file the standard input of this process (and so of the programs it starts) until it
// goes.
class StandardInputFrom {
 public:
  // The current standard input is duplicated before anything replaces it, so that the destructor
  // can put it back. A file that cannot be opened fails the test but leaves standard input as it
  // was.
  explicit StandardInputFrom(const std::string& path) : m_saved(dup(STDIN_FILENO)) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    if (fd >= 0) {
      // The descriptor dup2 makes does not inherit close-on-exec, so a started program receives it
      // as its standard input, while fd itself would have been closed by the exec.
      dup2(fd, STDIN_FILENO);
      close(fd);
    }
  }
  // Restores the saved descriptor first and closes it afterwards. The redirection therefore ends
  // with the scope, even when a failed ASSERT leaves the test early.
  ~StandardInputFrom() {
    dup2(m_saved, STDIN_FILENO);
    close(m_saved);
  }
  // A copy would restore and close the same saved descriptor a second time.
  StandardInputFrom(const StandardInputFrom&) = delete;
  StandardInputFrom& operator=(const StandardInputFrom&) = delete;

 private:
  int m_saved;
};

// Runs corvella-reg on the hives of folder.
ToolResult RunTool(const std::string& folder, const std::vector<std::string>& args) {
  std::vector<std::string> argv{CORVELLA_REG_TOOL};
  argv.insert(argv.end(), args.begin(), args.end());
  // Errors go to a file rather than to a second stream, so the loop below has one descriptor to
  // drain and the tool cannot stall on unread error text.
  const std::string errors = folder + "/tool-stderr.txt";
  int output = -1;
  const pid_t pid = StartProgram(argv, {"CORVELLA_REGISTRY_DIR=" + folder}, &output, errors.c_str());
  ToolResult result{-1, std::string(), std::string()};
  // A failed start leaves the code at -1 and both texts empty.
  if (pid <= 0) return result;
  // The output is drained before the wait, because a program blocked on a full pipe would not
  // exit. The error file is read last, when the program has finished writing it.
  result.out = ReadToEnd(output);
  result.code = WaitExitCode(pid);
  result.err = ReadWholeFile(errors);
  return result;
}

// Takes the key through three routes: from source to a file, from that file into target, and from
// the printed text through standard input into fromInput. Each import goes into a new
// PrivateRegistry, so the values ExpectTransferValues finds there come from that import and not
// from WriteTransferKey.
TEST(RegistryTool, ExportAndImportCarryTheTransferKeyOver) {
  PrivateRegistry source;
  ASSERT_TRUE(WriteTransferKey());
  const std::string utf16 = ReadWholeFile(TransferFixturePath("utf16"));
  const std::string file = source.Folder() + "/export.reg";
  const ToolResult exported = RunTool(source.Folder(), {"export", "HKCU\\Software\\Corvella\\Transfer", file});
  ASSERT_EQ(exported.code, 0) << exported.err;
  EXPECT_EQ(ReadWholeFile(file), utf16);
  // Without a file: the same text as UTF-8 with line feeds.
  std::string text;
  std::size_t failedAt = 0;
  // The first two bytes of the UTF-16 fixture are its byte order mark, which the printed text does
  // not have.
  ASSERT_TRUE(DecodeUtf16Le(utf16.substr(2), &text, &failedAt));
  std::erase(text, '\r');
  const ToolResult printed = RunTool(source.Folder(), {"export", "HKCU/Software/Corvella/Transfer"});
  ASSERT_EQ(printed.code, 0) << printed.err;
  EXPECT_EQ(printed.out, text);

  PrivateRegistry target;
  const ToolResult imported = RunTool(target.Folder(), {"import", file});
  ASSERT_EQ(imported.code, 0) << imported.err;
  ExpectTransferValues();

  PrivateRegistry fromInput;
  const std::string printedFile = fromInput.Folder() + "/printed.reg";
  // The temporary stream is closed at the end of this statement, so the whole text is in the file
  // before the tool reads it.
  std::ofstream(printedFile, std::ios::binary) << printed.out;
  {
    // The inner block gives standard input back before the older fixture is put in its place
    // further down.
    StandardInputFrom input(printedFile);
    const ToolResult read = RunTool(fromInput.Folder(), {"import", "-"});
    ASSERT_EQ(read.code, 0) << read.err;
  }
  ExpectTransferValues();
  // RegistryExportKey's text of the diagnostics report, as earlier versions exported it,
  // still reads back.
  PrivateRegistry older;
  StandardInputFrom input(ThreeLevelFixturePath());
  const ToolResult old = RunTool(older.Folder(), {"import", "-"});
  ASSERT_EQ(old.code, 0) << old.err;
  // Version is a sample of the three-level key: WriteThreeLevelKey stores the same 6. Starting
  // from 0 keeps a failed read from looking like a match.
  std::uint32_t version = 0;
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, kThreeLevelKey, "Version", &version), 0u);
  EXPECT_EQ(version, 6u);
}

// Opening a fifo that has no writer can block, and /dev/zero has no end, so as named files both
// have to be refused by their kind. On standard input /dev/zero is accepted as a source, and there
// the byte limit has to stop the reading.
TEST(RegistryTool, ImportReadsOnlyRegularFilesOrStandardInputUpToTheLimit) {
  PrivateRegistry registry;
  const std::string& folder = registry.Folder();
  const std::string fifo = folder + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // One byte over the limit, and exactly at it: a key header and a comment filling the rest.
  const std::string header = "[HKEY_CURRENT_USER\\Software\\Big]\n;";
  const std::string over = folder + "/over.reg";
  const std::string atLimit = folder + "/limit.reg";
  std::ofstream(over, std::ios::binary) << header;
  // resize_file fills the added length with zero bytes. The file still begins with a valid key
  // header, so a tool that stored keys before checking the size would leave Software/Big behind.
  std::filesystem::resize_file(over, kMaxRegistryFileBytes + 1);
  {
    std::ofstream limit(atLimit, std::ios::binary);
    // The header has 34 bytes and the line feed one. With the 64 MiB named in the messages,
    // 67108864 bytes, that makes 34 + 67108829 + 1. The header ends in a semicolon, so the filling
    // is one long comment line.
    limit << header << std::string(kMaxRegistryFileBytes - header.size() - 1, 'x') << '\n';
  }
  ASSERT_EQ(std::filesystem::file_size(atLimit), kMaxRegistryFileBytes);
  const struct {
    std::string file;
    std::string input;  // standard input of the tool, when the file is "-"
    const char* message;
  } cases[] = {
      {folder, "", "is a folder, not a registry file"},
      {fifo, "", "is not a regular file"},
      {"/dev/zero", "", "is not a regular file"},
      {over, "", "is larger than 64 MiB"},
      {"-", "/dev/zero", "standard input is larger than 64 MiB"},
      {"-", over, "standard input is larger than 64 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " " + c.input);
    // The pointer stays empty for rows that name a file. Otherwise the redirection lasts until the
    // end of this pass, so the next row starts with the usual standard input.
    std::unique_ptr<StandardInputFrom> input;
    if (!c.input.empty()) input = std::make_unique<StandardInputFrom>(c.input);
    const ToolResult result = RunTool(folder, {"import", c.file});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, "Software/Big"), 0);
  // The limit itself is still allowed, and a key header followed by nothing but a comment is
  // enough to create the key.
  const ToolResult result = RunTool(folder, {"import", atLimit});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, "Software/Big"), 1);
}

// The steps share one hive and depend on their order: the queries see what the adds stored, and
// the last query no longer lists Path because the step before it deleted that value.
TEST(RegistryTool, AddQueryAndDelete) {
  PrivateRegistry registry;
  const std::string& folder = registry.Folder();
  // For REG_MULTI_SZ a typed backslash and zero separates the strings: a\0b is stored as
  // 61,00,62,00,00, each string with its end and one more zero for the list. A value is found
  // without regard to case and printed as stored (count gives Count), while a key header repeats
  // the spelling of the query.
  const struct {
    std::vector<std::string> args;
    const char* out;
  } steps[] = {
      {{"add", "HKCU\\Software\\T", "Count", "REG_DWORD", "0x10"}, ""},
      {{"add", "HKCU/Software/T", "Max", "REG_DWORD", "4294967295"}, ""},
      {{"add", "HKCU\\Software\\T", "Name", "REG_SZ", "a\"b\\c"}, ""},
      {{"add", "HKCU\\Software\\T", "Multi", "REG_MULTI_SZ", "a\\0b"}, ""},
      {{"add", "HKCU\\Software\\T", "Path", "REG_EXPAND_SZ", "%HOME%"}, ""},
      {{"add", "HKCU\\Software\\T", "Bin", "REG_BINARY", "01, ab,FF"}, ""},
      {{"add", "HKCU\\Software\\T\\Sub", "", "REG_SZ", "default"}, ""},
      {{"query", "HKCU\\Software\\T", "count"}, "\"Count\"=dword:00000010\n"},
      {{"query", "HKCU\\Software\\T", "Max"}, "\"Max\"=dword:ffffffff\n"},
      {{"query", "HKCU\\Software\\T", "Name"}, "\"Name\"=\"a\\\"b\\\\c\"\n"},
      {{"query", "HKCU\\Software\\T", "Multi"}, "\"Multi\"=hex(7):61,00,62,00,00\n"},
      {{"query", "HKCU\\Software\\T\\Sub", ""}, "@=\"default\"\n"},
      {{"delete", "HKCU\\Software\\T", "Path"}, ""},
      {{"query", "hkcu\\software\\t"},
       "[HKEY_CURRENT_USER\\software\\t]\n\"Count\"=dword:00000010\n\"Max\"=dword:ffffffff\n\"Name\"=\"a\\\"b\\\\c\"\n"
       "\"Multi\"=hex(7):61,00,62,00,00\n\"Bin\"=hex:01,ab,ff\n[HKEY_CURRENT_USER\\software\\t\\Sub]\n"},
      {{"delete", "HKCU\\Software\\T"}, ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.args[0] + " " + step.args[1]);
    const ToolResult result = RunTool(folder, step.args);
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, step.out);
  }
  // The delete named no value, so it took the whole key, although Sub was still below it.
  EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, "Software/T"), 0);
}

TEST(RegistryTool, BadInputGivesAMessageAndExitCodeOne) {
  PrivateRegistry registry;
  const std::string& folder = registry.Folder();
  // This value is the witness for the failing commands below: the rejected adds aim at it, and it
  // must still be 1 at the end.
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, "Software/Kept", "v", 1), 0u);
  const std::string broken = folder + "/broken.reg";
  std::ofstream(broken) << "[HKEY_CURRENT_USER\\Software\\New]\n\"a\"=dword:1\n\"b\"=dword:xyz\n";
  // The numeric rows sit just outside what is accepted: 4294967296 is one more than a DWORD holds,
  // and 012 has an odd number of hex digits, so its last byte is incomplete.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "usage"},
      {{"frob"}, "unknown command"},
      {{"query"}, "wrong number"},
      {{"query", "HKCU\\Software\\Kept", "v", "extra"}, "wrong number"},
      {{"query", "NOPE\\Software"}, "must start with a root"},
      {{"query", "HKCU\\Software\\Missing"}, "no such key"},
      {{"query", "HKCU\\Software\\Kept", "missing"}, "no value"},
      {{"add", "HKCU\\Software\\Kept", "v", "REG_DWORD", "4294967296"}, "REG_DWORD data"},
      {{"add", "HKCU\\Software\\Kept", "v", "REG_DWORD", "-1"}, "REG_DWORD data"},
      {{"add", "HKCU\\Software\\Kept", "v", "REG_DWORD", "12abc"}, "REG_DWORD data"},
      {{"add", "HKCU\\Software\\Kept", "v", "REG_FOO", "1"}, "unknown type"},
      {{"add", "HKCU\\Software\\Kept", "v", "REG_BINARY", "0g"}, "REG_BINARY data"},
      {{"add", "HKCU\\Software\\Kept", "v", "REG_BINARY", "012"}, "REG_BINARY data"},
      {{"add", "HKCU\\Software\\Line\nBreak", "v", "REG_SZ", "x"}, "control character"},
      {{"delete", "HKCU\\Software\\Missing"}, "no such key"},
      {{"delete", "HKCU\\Software\\Kept", "missing"}, "no value"},
      {{"delete", "HKCU"}, "root key cannot be deleted"},
      {{"export", "HKCU\\Software\\Missing"}, "no such key"},
      {{"export", "HKCU\\Software\\Kept", folder + "/no/such/folder/x.reg"}, "cannot be written"},
      {{"import", folder + "/missing.reg"}, "cannot be read"},
      {{"import", broken}, "line 3: dword: needs 1 to 8 hex digits; nothing was imported"},
  };
  for (const auto& c : cases) {
    // The first row has no arguments, so args[0] must not be touched there.
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
    const ToolResult result = RunTool(folder, c.args);
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, "Software/New"), 0);
  std::uint32_t value = 0;
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, "Software/Kept", "v", &value), 0u);
  EXPECT_EQ(value, 1u);

  // A hive that is not a database is reported as such (not as a missing key), and left as it was.
  PrivateRegistry damaged;
  // Opening the stream for writing empties the hive file, so these seven bytes are its whole
  // content.
  std::ofstream(damaged.UserHive(), std::ios::binary) << "garbage";
  const std::vector<std::string> commands[] = {{"add", "HKCU\\Software\\X", "v", "REG_SZ", "x"},
                                               {"query", "HKCU\\Software\\X"},
                                               {"query", "HKCU\\Software\\X", "v"}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[1] + (args.size() > 2 ? " " + args[2] : ""));
    const ToolResult result = RunTool(damaged.Folder(), args);
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("not a database"), std::string::npos) << result.err;
  }
  // Neither the refused add nor the two queries may replace or repair the damaged file, so it is
  // compared byte for byte.
  EXPECT_EQ(ReadWholeFile(damaged.UserHive()), "garbage");
}

#endif  // CORVELLA_REG_TOOL

}  // namespace

// Several processes on one hive, and a writer killed in the middle of its work. The writers
// are a separate small program (no Qt), started with posix_spawn.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "corvella/Registry.h"
#include "platform/RegistryHive.h"
#include "support/ChildProcess.h"
#include "support/HiveCopy.h"
#include "support/PrivateRegistry.h"

namespace {

pid_t StartWriter(const std::vector<std::string>& args, int* output) {
  std::vector<std::string> argv{CORVELLA_REGISTRY_WRITER};
  argv.insert(argv.end(), args.begin(), args.end());
  return StartProgram(argv, {}, output);
}

std::string ValueName(int writer, long n) {
  std::string name = "w";
  return name.append(std::to_string(writer)).append("-").append(std::to_string(n));
}

std::string IntegrityCheck(const std::string& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return result;
}

TEST(RegistryReliability, EightProcessesWritingIntoOneKeyLoseNothing) {
  PrivateRegistry registry;
  constexpr int kWriters = 8;
  constexpr int kValues = 500;
  const char* key = "Software/Corvella/Shared";
  std::vector<pid_t> writers;
  for (int id = 0; id < kWriters; ++id) {
    writers.push_back(StartWriter({registry.Folder(), key, std::to_string(id), std::to_string(kValues)}, nullptr));
    ASSERT_GT(writers.back(), 0);
  }
  for (pid_t pid : writers) EXPECT_EQ(WaitExitCode(pid), 0);

  CStrList names;
  ASSERT_EQ(RegistryEnumValues(HKEY_CURRENT_USER, key, &names), 0u);
  EXPECT_EQ(names.GetCount(), kWriters * kValues);
  for (int id = 0; id < kWriters; ++id) {
    for (long n = 0; n < kValues; ++n) {
      std::uint32_t value = 0;
      ASSERT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, key, ValueName(id, n).c_str(), &value), 0u) << ValueName(id, n);
      EXPECT_EQ(value, static_cast<std::uint32_t>(id * 1000000 + n));
    }
  }
  EXPECT_EQ(IntegrityCheck(registry.UserHive()), "ok");
}

// Reads are served from memory while the hive is unchanged: a change by another process must
// show at the next read all the same.
TEST(RegistryReliability, ReadsSeeWhatAnotherProcessWroteSinceTheLastRead) {
  PrivateRegistry registry;
  const char* key = "Software/Corvella/Seen";
  constexpr int kValues = 20;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (long n = 0; n < kValues; ++n) {
      ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, key, ValueName(round, n).c_str(), 1), 0u);
      std::uint32_t value = 0;
      ASSERT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, key, ValueName(round, n).c_str(), &value), 0u);
      ASSERT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, key, ValueName(round, n).c_str(), &value), 0u);
      ASSERT_EQ(value, 1u);
    }
    std::uint32_t missing = 0;
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, key, ValueName(round, kValues).c_str(), &missing), 1u);
    const pid_t pid = StartWriter({registry.Folder(), key, std::to_string(round), std::to_string(kValues + 1)}, nullptr);
    ASSERT_EQ(WaitExitCode(pid), 0);
    for (long n = 0; n <= kValues; ++n) {
      std::uint32_t value = 0;
      ASSERT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, key, ValueName(round, n).c_str(), &value), 0u) << n;
      EXPECT_EQ(value, static_cast<std::uint32_t>(round * 1000000 + n));
    }
  }
}

// Two connections to one hive, as two processes have. A commit makes the reader forget only the
// values it changed: the others are still answered from memory, the changed ones from the file,
// whatever the letter case, a deleted key or a value that was missing before.
// The bytes of a DWORD as SQL hex text, in the order the hive stores them.
std::string HexOf(std::uint32_t number) {
  std::string hex;
  char byte[3];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(byte, sizeof byte, "%02x", reinterpret_cast<const unsigned char*>(&number)[i]);
    hex += byte;
  }
  return hex;
}

TEST(RegistryReliability, ACommitElsewhereMakesAReaderForgetOnlyWhatItChanged) {
  PrivateRegistry registry;
  const std::string file = registry.Folder() + "/cache.db";
  std::string error;
  const auto reader = CRegistryHive::Open(file, {}, &error);
  const auto writer = CRegistryHive::Open(file, {}, &error);
  ASSERT_TRUE(reader && writer) << error;
  constexpr std::int64_t kTree = 1;
  auto put = [&](const char* path, const char* name, std::uint32_t number) {
    ASSERT_EQ(writer->SetValue(kTree, path, name, 4, &number, sizeof number), CRegistryHive::Result::Ok);
  };
  // The value as the reader answers it (0 when missing) and whether the file had to be asked.
  auto read = [&](const char* path, const char* name, bool* fromFile) {
    const std::uint64_t before = reader->FileReads();
    CRegistryHive::Value value;
    std::uint32_t number = 0;
    if (reader->ReadValue(kTree, path, name, &value) == CRegistryHive::Result::Ok && value.data.size() == 4)
      std::memcpy(&number, value.data.data(), 4);
    *fromFile = reader->FileReads() != before;
    return number;
  };
  // A program that writes the file with SQLite directly, past this library's change ring.
  sqlite3* direct = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &direct), SQLITE_OK);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> closeDirect(direct, &sqlite3_close);
  sqlite3_busy_timeout(direct, 5000);
  auto putDirectly = [&](const char* name, std::uint32_t number) {
    const std::string sql = "UPDATE vals SET data = x'" + HexOf(number) + "' WHERE name = '" + name + "'";
    ASSERT_EQ(sqlite3_exec(direct, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_changes(direct), 1);
  };
  put("A", "Kept", 1);
  put("A", "Changed", 2);
  put("B\\C", "Gone", 3);

  const struct Step {
    const char* what;
    std::function<void()> change;  // by the writer
    const char* path;
    const char* name;
    std::uint32_t expected;
    bool fromFile;
  } steps[] = {
      {"read again", [] {}, "A", "Kept", 1, false},
      {"missing, read again", [] {}, "A", "Later", 0, false},
      {"another value changed", [&] { put("A", "Changed", 20); }, "A", "Kept", 1, false},
      {"the changed value", [] {}, "A", "Changed", 20, true},
      {"changed in other letter case", [&] { put("a", "CHANGED", 21); }, "A", "Changed", 21, true},
      {"a missing value appears", [&] { put("A", "Later", 5); }, "A", "Later", 5, true},
      {"its key is deleted", [&] { ASSERT_EQ(writer->DeleteKey(kTree, "B"), CRegistryHive::Result::Ok); }, "B\\C",
       "Gone", 0, true},
      {"untouched all along", [] {}, "A", "Kept", 1, false},
      {"changed directly", [&] { putDirectly("Changed", 30); }, "A", "Changed", 30, true},
      {"another value changed directly", [&] { putDirectly("Changed", 31); }, "A", "Kept", 1, false},
      {"a direct change between two of ours",
       [&] {
         put("A", "Other", 1);
         putDirectly("Changed", 32);
         put("A", "Other", 2);
       },
       "A", "Changed", 32, true},
      {"more changes than are noted", [&] { for (std::uint32_t i = 0; i < 1100; ++i) put("D", "Burst", i); }, "A",
       "Kept", 1, true},
  };
  // Until the reader has read once it does not know the hive's state, so each value is read
  // twice before the steps.
  for (int round = 0; round < 2; ++round) {
    bool ignored = false;
    read("A", "Kept", &ignored);
    read("A", "Changed", &ignored);
    read("A", "Later", &ignored);
    read("B\\C", "Gone", &ignored);
  }
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    bool fromFile = false;
    EXPECT_EQ(read(step.path, step.name, &fromFile), step.expected);
    EXPECT_EQ(fromFile, step.fromFile);
  }
}

TEST(RegistryReliability, AWriterKilledMidRunKeepsEveryWriteThatReturned) {
  PrivateRegistry registry;
  // Kill points from the very first writes to well into the run.
  const long killAfter[] = {1, 40, 300, 900};
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(killAfter[round]);
    const std::string key = "Software/Corvella/Kill" + std::to_string(round);
    int output = -1;
    const pid_t pid = StartWriter({registry.Folder(), key, std::to_string(round), "100000000", "report"}, &output);
    ASSERT_GT(pid, 0);
    long reported = -1;
    std::string pending;
    bool killed = false;
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(output, buffer, sizeof buffer);
      if (got <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(got));
      std::size_t newline;
      while ((newline = pending.find('\n')) != std::string::npos) {
        reported = std::stol(pending.substr(0, newline));
        pending.erase(0, newline + 1);
      }
      if (!killed && reported + 1 >= killAfter[round]) {
        kill(pid, SIGKILL);
        killed = true;
      }
    }
    close(output);
    EXPECT_EQ(WaitExitCode(pid), 128 + SIGKILL);
    ASSERT_TRUE(killed);

    EXPECT_EQ(IntegrityCheck(registry.UserHive()), "ok");
    for (long n = 0; n <= reported; ++n) {
      std::uint32_t value = 0;
      ASSERT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, key.c_str(), ValueName(round, n).c_str(), &value), 0u) << n;
      EXPECT_EQ(value, static_cast<std::uint32_t>(round * 1000000 + n));
    }
  }
}

// Each writer process opens the hive, writes one value and ends. The journal must not grow with
// the number of processes, and once they are gone the hive file alone (as a backup copies it)
// must hold every value.
TEST(RegistryReliability, AThousandShortLivedWritersLeaveASmallJournalAndAFullHive) {
  PrivateRegistry registry;
  constexpr int kWriters = 1000;
  constexpr std::size_t kRunningAtOnce = 16;
  const char* key = "Software/Corvella/ShortLived";
  EXPECT_EQ(RunProgramsAtOnce(kWriters, kRunningAtOnce,
                              [&](int id) {
                                return StartWriter({registry.Folder(), key, std::to_string(id), "1"}, nullptr);
                              }),
            0);

  std::error_code missing;
  const auto journal = std::filesystem::file_size(registry.UserHive() + "-wal", missing);
  if (!missing) {
    EXPECT_LT(journal, 4u << 20);
  }

  const std::set<std::string> names = ValueNamesInHiveCopy(registry.UserHive(), registry.Folder() + "/backup.db");
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kWriters));
  for (int id = 0; id < kWriters; ++id) EXPECT_EQ(names.count(ValueName(id, 0)), 1u) << ValueName(id, 0);
}

}  // namespace

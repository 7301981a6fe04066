// Settings on 10,000 REG_DWORD values in one key: reads through RegistryGetDWORD and
// CConfig::GetDWORD against QSettings (IniFormat) value(); and writes through CConfig::SetDWORD
// (each one a committed transaction) against QSettings setValue() followed by sync().
//
// Reads after a write by another connection: another process writes a different value of the
// key through the library and answers; the read right after its answer is timed, against
// QSettings value() in a hot loop. For comparison, QSettings value() is also timed at the same
// moment of the same round trip (in which the other process writes nothing: both readers have
// just woken from waiting for the answer, and ours also has to take in the write), right after
// a write of QSettings' own, and ours after a write with SQLite directly, which the library
// cannot see coming.
//
// Durability of the writes: QSettings::sync() writes a new file and flushes it to disk, so each
// value survives a crash of the system. CConfig::SetDWORD commits to the hive's journal without
// flushing it (synchronous=NORMAL, the library's setting): the value survives a crash of the
// product, and a crash of the system may take back the last writes. "SetDWORD + journal
// flushed" adds the flush of the journal after each write, which is QSettings' durability.
// Goals: reads at most 10x QSettings; writes at most 1.0x at the same durability.
//
// Two figures of the journal follow the ratios: 1,000 processes (this program, started with
// --write-one) each write one value into a hive of their own folder and end; the journal left
// beside the hive against its bound of 4 MiB (goal at most 1.0x), and the share of the values
// that a copy of the hive file alone holds (goal 1.0).
// Both stores live in a private temporary folder; the ratios are printed after the table.
#include <benchmark/benchmark.h>
#include <corvella/Corvella.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <QSettings>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "support/ChildProcess.h"
#include "support/HiveCopy.h"

namespace {

constexpr int kValues = 10000;
std::string g_self;  // this program, for the processes it starts
const char* kBase = "Software/Corvella/Bench";
const char* kSection = "Values";

// The folder, the names and both stores, filled once with the same 10,000 values.
struct Stores {
  std::string folder;
  std::vector<std::string> names;
  std::vector<QString> keys;
  std::unique_ptr<QSettings> settings;
  CConfig config{kBase};

  Stores() {
    char pattern[] = "/tmp/corvella-bench-XXXXXX";
    folder = mkdtemp(pattern);
    setenv("CORVELLA_REGISTRY_DIR", folder.c_str(), 1);
    settings = std::make_unique<QSettings>(QString::fromStdString(folder + "/bench.ini"), QSettings::IniFormat);
    for (int i = 0; i < kValues; ++i) {
      names.push_back("Value" + std::to_string(i));
      keys.push_back(QString::fromStdString(std::string(kSection) + "/" + names.back()));
      config.SetDWORD(HKEY_CURRENT_USER, kSection, names.back().c_str(), static_cast<std::uint32_t>(i));
      settings->setValue(keys.back(), i);
    }
    settings->sync();
  }
  ~Stores() {
    settings.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

Stores& TheStores() {
  static Stores stores;
  return stores;
}

void BM_RegistryGetDWORD(benchmark::State& state) {
  Stores& stores = TheStores();
  const std::string key = std::string(kBase) + "/" + kSection;
  int i = 0;
  for (auto _ : state) {
    std::uint32_t value = 0;
    RegistryGetDWORD(HKEY_CURRENT_USER, key.c_str(), stores.names[i].c_str(), &value);
    benchmark::DoNotOptimize(value);
    i = (i + 1) % kValues;
  }
}
BENCHMARK(BM_RegistryGetDWORD);

void BM_CConfigGetDWORD(benchmark::State& state) {
  Stores& stores = TheStores();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(stores.config.GetDWORD(HKEY_CURRENT_USER, kSection, stores.names[i].c_str()));
    i = (i + 1) % kValues;
  }
}
BENCHMARK(BM_CConfigGetDWORD);

void BM_QSettingsValue(benchmark::State& state) {
  Stores& stores = TheStores();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(stores.settings->value(stores.keys[i]).toUInt());
    i = (i + 1) % kValues;
  }
}
BENCHMARK(BM_QSettingsValue);

// The other process of the benchmarks below: this program started with --write-on-command.
// For each byte on its standard input it writes Value0 ('r': through the library; 'q': through
// QSettings, flushed; 'n': nothing) and answers "k"; it ends with its input.
struct OtherWriter {
  int commands = -1;
  int acks = -1;
  pid_t pid = -1;
  explicit OtherWriter(const std::string& folder) {
    pid = StartProgram({g_self, "--write-on-command", folder}, {}, &acks, nullptr, &commands);
  }
  ~OtherWriter() {
    if (pid < 0) return;
    ::close(commands);
    ::close(acks);
    WaitExitCode(pid);
  }
  bool Write(char store) {
    char c = store;
    return pid > 0 && ::write(commands, &c, 1) == 1 && ::read(acks, &c, 1) == 1 && c == 'k';
  }
};

// Times read(i) right after each write() of the other writer, for the values 1 to 9,999 in
// turn; the write itself is not timed.
template <typename Write, typename Read>
void TimeReadsAfterWrites(benchmark::State& state, Write&& write, Read&& read) {
  int i = 1;
  for (auto _ : state) {
    if (!write()) {
      state.SkipWithError("the other writer failed");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(read(i));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    i = i + 1 < kValues ? i + 1 : 1;
  }
}

// Reads right after another process has committed, through the library, a write of a different
// value of the same key: the usual case of two products sharing settings. Every value has been
// read once before, as a product reads its settings.
void BM_CConfigGetDWORDAfterOtherWrite(benchmark::State& state) {
  Stores& stores = TheStores();
  for (const std::string& name : stores.names)
    benchmark::DoNotOptimize(stores.config.GetDWORD(HKEY_CURRENT_USER, kSection, name.c_str()));
  OtherWriter writer(stores.folder);
  TimeReadsAfterWrites(
      state, [&] { return writer.Write('r'); },
      [&](int i) { return stores.config.GetDWORD(HKEY_CURRENT_USER, kSection, stores.names[i].c_str()); });
}
// As many rounds as the baseline below, whose writer flushes a file of 10,000 values each time.
constexpr int kRoundsAfterOtherWrite = 3000;
BENCHMARK(BM_CConfigGetDWORDAfterOtherWrite)->UseManualTime()->Iterations(kRoundsAfterOtherWrite);

// QSettings value() right after each round trip with the other process, which is told command.
void TimeQSettingsValueAfter(benchmark::State& state, char command) {
  Stores& stores = TheStores();
  OtherWriter writer(stores.folder);
  TimeReadsAfterWrites(
      state, [&] { return writer.Write(command); }, [&](int i) { return stores.settings->value(stores.keys[i]).toUInt(); });
}

// For comparison: QSettings value() at the same moment of the same round trip, in which the
// other process writes nothing.
void BM_QSettingsValueAfterRoundTrip(benchmark::State& state) { TimeQSettingsValueAfter(state, 'n'); }
BENCHMARK(BM_QSettingsValueAfterRoundTrip)->UseManualTime()->Iterations(kRoundsAfterOtherWrite);

// For comparison: QSettings value() right after another process has written a different value
// of the same file through QSettings. QSettings does not look at the file again until sync(),
// so its answer comes from memory, but the writer has rewritten the whole file just before.
void BM_QSettingsValueAfterOtherWrite(benchmark::State& state) { TimeQSettingsValueAfter(state, 'q'); }
BENCHMARK(BM_QSettingsValueAfterOtherWrite)->UseManualTime()->Iterations(kRoundsAfterOtherWrite);

// The same after a write by a program that uses SQLite directly rather than this library: the
// reader then learns what changed from the hive's own change notes (a query of the hive).
void BM_CConfigGetDWORDAfterForeignWrite(benchmark::State& state) {
  Stores& stores = TheStores();
  sqlite3* other = nullptr;
  sqlite3_stmt* statement = nullptr;
  const std::string hive = stores.folder + "/HKEY_CURRENT_USER.db";
  if (sqlite3_open_v2(hive.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(other, "UPDATE vals SET data = ?1 WHERE name = 'Value0'", -1, &statement, nullptr) !=
          SQLITE_OK) {
    sqlite3_close(other);
    state.SkipWithError("the hive cannot be opened a second time");
    return;
  }
  sqlite3_busy_timeout(other, 5000);
  std::uint32_t written = 0;
  TimeReadsAfterWrites(
      state,
      [&] {
        ++written;
        sqlite3_bind_blob(statement, 1, &written, sizeof written, SQLITE_STATIC);
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
        return done;
      },
      [&](int i) { return stores.config.GetDWORD(HKEY_CURRENT_USER, kSection, stores.names[i].c_str()); });
  sqlite3_finalize(statement);
  sqlite3_close(other);
}
BENCHMARK(BM_CConfigGetDWORDAfterForeignWrite)->UseManualTime();

void BM_CConfigSetDWORD(benchmark::State& state) {
  Stores& stores = TheStores();
  int i = 0;
  std::uint32_t value = 0;
  for (auto _ : state) {
    stores.config.SetDWORD(HKEY_CURRENT_USER, kSection, stores.names[i].c_str(), ++value);
    i = (i + 1) % kValues;
  }
}
BENCHMARK(BM_CConfigSetDWORD);

// The same writes, each followed by the flush of the hive's journal to disk.
void BM_CConfigSetDWORDFlushed(benchmark::State& state) {
  Stores& stores = TheStores();
  const std::string journal = stores.folder + "/HKEY_CURRENT_USER.db-wal";
  const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    state.SkipWithError("the hive has no journal");
    return;
  }
  int i = 0;
  std::uint32_t value = 0;
  for (auto _ : state) {
    stores.config.SetDWORD(HKEY_CURRENT_USER, kSection, stores.names[i].c_str(), ++value);
    ::fdatasync(fd);
    i = (i + 1) % kValues;
  }
  ::close(fd);
}
BENCHMARK(BM_CConfigSetDWORDFlushed);

void BM_QSettingsSetValueSync(benchmark::State& state) {
  Stores& stores = TheStores();
  int i = 0;
  unsigned value = 0;
  for (auto _ : state) {
    stores.settings->setValue(stores.keys[i], ++value);
    stores.settings->sync();
    i = (i + 1) % kValues;
  }
}
BENCHMARK(BM_QSettingsSetValueSync);

constexpr int kWriterProcesses = 1000;
constexpr std::size_t kWritersAtOnce = 16;
constexpr double kJournalBound = 4.0 * 1024 * 1024;

double g_journalBytes = -1;
double g_valuesInHive = -1;

std::string WriterValueName(int id) { return std::string("w").append(std::to_string(id)); }

// One of the short-lived writers: opens the hives of folder, writes one value and ends.
int WriteOne(const char* folder, const char* id) {
  setenv("CORVELLA_REGISTRY_DIR", folder, 1);
  return RegistrySetDWORD(HKEY_CURRENT_USER, kBase, WriterValueName(std::atoi(id)).c_str(), 1) == 0 ? 0 : 1;
}

// The other process of the "after another process's write" benchmarks (OtherWriter).
int WriteOnCommand(const char* folder) {
  setenv("CORVELLA_REGISTRY_DIR", folder, 1);
  const std::string key = std::string(kBase) + "/" + kSection;
  QSettings settings(QString::fromStdString(std::string(folder) + "/bench.ini"), QSettings::IniFormat);
  const QString settingsKey = QString::fromStdString(std::string(kSection) + "/Value0");
  std::uint32_t value = 0;
  char c = 0;
  while (::read(STDIN_FILENO, &c, 1) == 1) {
    if (c == 'r' && RegistrySetDWORD(HKEY_CURRENT_USER, key.c_str(), "Value0", ++value) != 0) return 1;
    if (c == 'q') {
      settings.setValue(settingsKey, ++value);
      settings.sync();
    }
    c = 'k';
    if (::write(STDOUT_FILENO, &c, 1) != 1) return 1;
  }
  return 0;
}

pid_t StartWriter(const std::string& folder, int id) {
  return StartProgram({g_self, "--write-one", folder, std::to_string(id)}, {}, nullptr);
}

// The 1,000 writer processes, in a folder of their own. Run once; its time is that of the
// whole run.
void BM_ShortLivedWriters(benchmark::State& state) {
  for (auto _ : state) {
    char pattern[] = "/tmp/corvella-bench-writers-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const int failed = RunProgramsAtOnce(kWriterProcesses, kWritersAtOnce,
                                         [&](int id) { return StartWriter(folder, id); });
    std::error_code missing;
    const auto journal = std::filesystem::file_size(folder + "/HKEY_CURRENT_USER.db-wal", missing);
    g_journalBytes = missing ? 0.0 : static_cast<double>(journal);
    const std::set<std::string> names = ValueNamesInHiveCopy(folder + "/HKEY_CURRENT_USER.db", folder + "/copy.db");
    int held = 0;
    for (int id = 0; id < kWriterProcesses; ++id) held += static_cast<int>(names.count(WriterValueName(id)));
    g_valuesInHive = static_cast<double>(held) / kWriterProcesses;
    if (failed != 0) state.SkipWithError("a writer process failed");
    std::filesystem::remove_all(folder, missing);
  }
}
BENCHMARK(BM_ShortLivedWriters)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--write-one") == 0) return WriteOne(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "--write-on-command") == 0) return WriteOnCommand(argv[2]);
  g_self = std::filesystem::read_symlink("/proc/self/exe").string();
  return RunBenchmarksWithRatios(
      argc, argv,
      {{"RegistryGetDWORD / QSettings value", "BM_RegistryGetDWORD", "BM_QSettingsValue", 10.0},
       {"CConfig::GetDWORD / QSettings value", "BM_CConfigGetDWORD", "BM_QSettingsValue", 10.0},
       {"GetDWORD after another's write / value", "BM_CConfigGetDWORDAfterOtherWrite", "BM_QSettingsValue", 10.0},
       {"SetDWORD+flush / setValue+sync (both flushed)", "BM_CConfigSetDWORDFlushed", "BM_QSettingsSetValueSync", 1.0},
       {"SetDWORD / setValue+sync (ours not flushed)", "BM_CConfigSetDWORD", "BM_QSettingsSetValueSync", 1.0}},
      [](const RatioReporter& reporter) {
        // For comparison only: the read right after the other's write against QSettings at the
        // same moment of the round trip, and right after a write of its own writer, which
        // rewrites its whole file.
        const double afterWrite = reporter.Time("BM_CConfigGetDWORDAfterOtherWrite");
        if (afterWrite > 0 && reporter.Time("BM_QSettingsValueAfterRoundTrip") > 0)
          std::printf("%-44s %8.4fx  (no goal: value() just as woken, no write)\n",
                      "GetDWORD after another's write / value then",
                      afterWrite / reporter.Time("BM_QSettingsValueAfterRoundTrip"));
        if (afterWrite > 0 && reporter.Time("BM_QSettingsValueAfterOtherWrite") > 0)
          std::printf("%-44s %8.4fx  (no goal: both after the other's write)\n",
                      "GetDWORD / value, both after a write",
                      afterWrite / reporter.Time("BM_QSettingsValueAfterOtherWrite"));
        // Outside the library's reach, so without a goal: for comparison only.
        if (reporter.Time("BM_QSettingsValue") > 0 && reporter.Time("BM_CConfigGetDWORDAfterForeignWrite") > 0)
          std::printf("%-44s %8.4fx  (no goal: the writer bypasses the library)\n",
                      "GetDWORD after a raw SQLite write / value",
                      reporter.Time("BM_CConfigGetDWORDAfterForeignWrite") / reporter.Time("BM_QSettingsValue"));
        if (g_journalBytes < 0) return;
        const double journal = g_journalBytes / kJournalBound;
        std::printf("%-44s %8.4fx  (goal at most 1.0x: %s)\n", "journal after 1,000 writers / 4 MiB", journal,
                    journal <= 1.0 ? "met" : "MISSED");
        std::printf("%-44s %8.4f   (goal 1.0: %s)\n", "values held by the hive file alone", g_valuesInHive,
                    g_valuesInHive == 1.0 ? "met" : "MISSED");
      });
}

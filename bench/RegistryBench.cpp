// Settings on 10,000 REG_DWORD values in one key: reads through RegistryGetDWORD and
// CConfig::GetDWORD against QSettings (IniFormat) value(), and durable writes through
// CConfig::SetDWORD (each one a committed transaction) against QSettings setValue() followed by
// sync() (each value on disk). Goals: reads at most 10x QSettings, writes at most 1.0x.
// Both stores live in a private temporary folder; the ratios are printed after the table.
#include <benchmark/benchmark.h>
#include <corvella/Corvella.h>
#include <stdlib.h>

#include <QSettings>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"

namespace {

constexpr int kValues = 10000;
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

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(
      argc, argv,
      {{"RegistryGetDWORD / QSettings value", "BM_RegistryGetDWORD", "BM_QSettingsValue", 10.0},
       {"CConfig::GetDWORD / QSettings value", "BM_CConfigGetDWORD", "BM_QSettingsValue", 10.0},
       {"CConfig::SetDWORD / QSettings setValue+sync", "BM_CConfigSetDWORD", "BM_QSettingsSetValueSync", 1.0}});
}

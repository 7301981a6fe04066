// Growing one value item by item: appending lines to a CStr (against std::string::append),
// adding strings to a CStrList one at a time (against std::vector::push_back) and DWORD items
// to a CVariantContainer (against QVariantList::append). Each at 10k, 100k and 1M items, so
// that the times show the growth is linear. Goals: 2.0x, 3.0x and 5.0x.
#include <QVariantList>
#include <benchmark/benchmark.h>
#include <corvella/Corvella.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RatioReporter.h"

namespace {

// A report line of 60 characters with its line end, as the diagnostics dialog gathers them.
const char* Line() {
  static const std::string line = std::string(58, 'x') + "\r\n";
  return line.c_str();
}

// Longer than std::string keeps inside itself, so both sides allocate for every element.
constexpr const char* kItem = "C:/Users/someone/Documents/file.txt";

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond); }

void BM_CStrAppendLines(benchmark::State& state) {
  for (auto _ : state) {
    CStr report;
    for (int64_t i = 0; i < state.range(0); ++i) report.Append(Line());
    benchmark::DoNotOptimize(static_cast<const char*>(report));
  }
}
BENCHMARK(BM_CStrAppendLines)->Apply(Sizes);

void BM_StdStringAppendLines(benchmark::State& state) {
  for (auto _ : state) {
    std::string report;
    for (int64_t i = 0; i < state.range(0); ++i) report.append(Line());
    benchmark::DoNotOptimize(report.data());
  }
}
BENCHMARK(BM_StdStringAppendLines)->Apply(Sizes);

void BM_CStrListAdd(benchmark::State& state) {
  const CStr item(kItem);
  for (auto _ : state) {
    CStrList list;
    for (int64_t i = 0; i < state.range(0); ++i) list.Add(item);
    benchmark::DoNotOptimize(list.GetCount());
  }
}
BENCHMARK(BM_CStrListAdd)->Apply(Sizes);

void BM_VectorPushBack(benchmark::State& state) {
  const std::string item(kItem);
  for (auto _ : state) {
    std::vector<std::string> list;
    for (int64_t i = 0; i < state.range(0); ++i) list.push_back(item);
    benchmark::DoNotOptimize(list.size());
  }
}
BENCHMARK(BM_VectorPushBack)->Apply(Sizes);

void BM_ContainerAddDWORD(benchmark::State& state) {
  for (auto _ : state) {
    CVariantContainer list;
    for (int64_t i = 0; i < state.range(0); ++i)
      list.SetDWORD(static_cast<unsigned short>(i), static_cast<std::uint32_t>(i), 0);
    benchmark::DoNotOptimize(list.GetCount());
  }
}
BENCHMARK(BM_ContainerAddDWORD)->Apply(Sizes);

void BM_QVariantListAppend(benchmark::State& state) {
  for (auto _ : state) {
    QVariantList list;
    for (int64_t i = 0; i < state.range(0); ++i) list.append(QVariant::fromValue(static_cast<quint32>(i)));
    benchmark::DoNotOptimize(list.size());
  }
}
BENCHMARK(BM_QVariantListAppend)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(
      argc, argv,
      {{"CStr::Append 10k lines / std::string", "BM_CStrAppendLines/10000", "BM_StdStringAppendLines/10000", 2.0},
       {"CStr::Append 100k lines / std::string", "BM_CStrAppendLines/100000", "BM_StdStringAppendLines/100000", 2.0},
       {"CStr::Append 1M lines / std::string", "BM_CStrAppendLines/1000000", "BM_StdStringAppendLines/1000000", 2.0},
       {"CStrList::Add 10k / vector::push_back", "BM_CStrListAdd/10000", "BM_VectorPushBack/10000", 3.0},
       {"CStrList::Add 100k / vector::push_back", "BM_CStrListAdd/100000", "BM_VectorPushBack/100000", 3.0},
       {"CStrList::Add 1M / vector::push_back", "BM_CStrListAdd/1000000", "BM_VectorPushBack/1000000", 3.0},
       {"Container DWORD 10k / QVariantList", "BM_ContainerAddDWORD/10000", "BM_QVariantListAppend/10000", 5.0},
       {"Container DWORD 100k / QVariantList", "BM_ContainerAddDWORD/100000", "BM_QVariantListAppend/100000", 5.0},
       {"Container DWORD 1M / QVariantList", "BM_ContainerAddDWORD/1000000", "BM_QVariantListAppend/1000000", 5.0}});
}

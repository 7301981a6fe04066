// A churn of short strings: construct, append, format, compare, destroy. CStr (secure,
// exact-size, wiped) against the same work on std::string. Goal: CStr at most 2.0x.
// BM_CStrChurn builds the formatted string with StrFormat, as the std::string side builds a
// new string; BM_CStrChurnMemberFormat uses the member Format, which also hands back a copy
// of the result (one more allocation and wipe that std::string has no counterpart for).
#include <benchmark/benchmark.h>
#include <corvella/Corvella.h>

#include <cstdio>
#include <string>

#include "RatioReporter.h"

namespace {

constexpr int kStrings = 1000000;

void BM_CStrChurn(benchmark::State& state) {
  for (auto _ : state) {
    int equal = 0;
    for (int i = 0; i < kStrings; ++i) {
      CStr name("account");
      name.Append("-key");
      CStr line = StrFormat("%s:%d", static_cast<const char*>(name), i);
      equal += Compare(line, name) == 0;
      benchmark::DoNotOptimize(line);
    }
    benchmark::DoNotOptimize(equal);
  }
  state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_CStrChurn)->Unit(benchmark::kMillisecond);

void BM_CStrChurnMemberFormat(benchmark::State& state) {
  for (auto _ : state) {
    int equal = 0;
    for (int i = 0; i < kStrings; ++i) {
      CStr name("account");
      name.Append("-key");
      CStr line;
      line.Format("%s:%d", static_cast<const char*>(name), i);
      equal += Compare(line, name) == 0;
      benchmark::DoNotOptimize(line);
    }
    benchmark::DoNotOptimize(equal);
  }
  state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_CStrChurnMemberFormat)->Unit(benchmark::kMillisecond);

void BM_StdStringChurn(benchmark::State& state) {
  for (auto _ : state) {
    int equal = 0;
    for (int i = 0; i < kStrings; ++i) {
      std::string name("account");
      name.append("-key");
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%s:%d", name.c_str(), i);
      std::string line(buffer);
      equal += line.compare(name) == 0;
      benchmark::DoNotOptimize(line);
    }
    benchmark::DoNotOptimize(equal);
  }
  state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_StdStringChurn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(
      argc, argv,
      {{"CStr churn / std::string", "BM_CStrChurn", "BM_StdStringChurn", 2.0},
       {"CStr churn, member Format / std::string", "BM_CStrChurnMemberFormat", "BM_StdStringChurn", 2.0}});
}

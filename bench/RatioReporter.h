// A console reporter that also keeps each benchmark's time per iteration (the mean when
// repeated), so that a program can print how its measured code compares with its baseline, and
// the main function of the programs that do.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      m_times[Name(run)] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // ours and theirs are function names, followed by "/" and the arguments for benchmarks that
  // take some ("BM_Report/100000").
  // Nothing is printed when either did not run.
  void PrintRatio(const char* label, const char* ours, const char* theirs, double goal) const {
    const auto measured = m_times.find(ours);
    if (measured == m_times.end() || Time(theirs) <= 0) return;
    const double ratio = measured->second / Time(theirs);
    std::printf("%-44s %8.4fx  (goal at most %.1fx: %s)\n", label, ratio, goal, ratio <= goal ? "met" : "MISSED");
  }

  // Time per iteration of a benchmark in its own unit; 0 when it did not run.
  double Time(const std::string& name) const {
    const auto found = m_times.find(name);
    return found != m_times.end() ? found->second : 0;
  }

 private:
  static std::string Name(const Run& run) {
    const std::string& args = run.run_name.args;
    return args.empty() ? run.run_name.function_name : run.run_name.function_name + "/" + args;
  }

  std::map<std::string, double> m_times;
};

// One line after the table: ours against theirs with the goal for their ratio.
struct BenchRatio {
  const char* label;
  const char* ours;
  const char* theirs;
  double goal;
};

// Runs the benchmarks the command line selects, then prints the ratios and hands the reporter
// to more, for figures of the program's own. Returns main's exit code.
inline int RunBenchmarksWithRatios(int argc, char** argv, std::initializer_list<BenchRatio> ratios,
                                   const std::function<void(const RatioReporter&)>& more = nullptr) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (const BenchRatio& ratio : ratios) reporter.PrintRatio(ratio.label, ratio.ours, ratio.theirs, ratio.goal);
  if (more) more(reporter);
  benchmark::Shutdown();
  return 0;
}

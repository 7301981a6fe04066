// A console reporter that also keeps each benchmark's time per iteration (the mean when
// repeated), so that a program can print how its measured code compares with its baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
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
  void PrintRatio(const char* label, const char* ours, const char* theirs, double goal) {
    if (m_times.count(ours) == 0 || m_times.count(theirs) == 0 || m_times[theirs] <= 0) return;
    const double ratio = m_times[ours] / m_times[theirs];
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

// A console reporter that keeps each benchmark's time per iteration (the mean when repeated)
// and prints the ratio of two of them against a goal after the table.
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
      m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatio(const char* label, const char* ours, const char* theirs, double goal) {
    if (m_times.count(ours) == 0 || m_times.count(theirs) == 0 || m_times[theirs] <= 0) return;
    const double ratio = m_times[ours] / m_times[theirs];
    std::printf("%-44s %8.4fx  (goal at most %.1fx: %s)\n", label, ratio, goal, ratio <= goal ? "met" : "MISSED");
  }

 private:
  std::map<std::string, double> m_times;
};

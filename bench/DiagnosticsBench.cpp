// The diagnostics report over a home folder of 10,000, 50,000 and 100,000 empty files (10
// subfolders of 100 files in each of N/1,000 folders; every other part of the report as on this
// machine), written with CR LF lines to /dev/null as corvella-diag writes its file, against
// `find HOME -fprintf /dev/null '%p %s\n'` over the same tree. Goals: at most 1.3x the time of
// find at 100,000 files (3x at 10,000, where the rest of the report weighs more); time growing
// linearly with the files (the same time per added file from 10,000 to 50,000 as from 10,000 to
// 100,000); memory that stays flat (the resident size
// of a process before and at the peak of one report, printed for each tree; the report runs in
// a child process of its own for that).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "FileTree.h"
#include "ProcessStatus.h"
#include "RatioReporter.h"
#include "diagnostics/DiagnosticsReport.h"
#include "platform/DetachedProcess.h"
#include "support/ChildProcess.h"

namespace {

constexpr int kFilesPerFolder = 1000;
constexpr int kSubfolders = 10;

const std::string& TreeOf(int files) {
  static std::map<int, std::unique_ptr<FileTree>> trees;
  std::unique_ptr<FileTree>& tree = trees[files];
  if (!tree) tree = std::make_unique<FileTree>(files / kFilesPerFolder, kSubfolders, kFilesPerFolder / kSubfolders);
  return tree->Root();
}

struct NullOutput {
  std::FILE* file;
  long lines = 0;
};

unsigned int WriteLine(unsigned long code, unsigned long value, unsigned long user, CVariantContainer*) {
  auto* output = reinterpret_cast<NullOutput*>(user);
  if (code == DIAG_LINE) {
    std::fputs(reinterpret_cast<const char*>(value), output->file);
    std::fputs("\r\n", output->file);
    ++output->lines;
  }
  return 0;
}

// Runs one report over $HOME into /dev/null; the number of lines, or -1 when it failed.
long RunReport() {
  NullOutput output{std::fopen("/dev/null", "w")};
  if (output.file == nullptr) return -1;
  const CBFXCallback callback{&WriteLine, reinterpret_cast<unsigned long>(&output), nullptr};
  const unsigned int result = RunDiagnostics(&callback, nullptr);
  std::fclose(output.file);
  return result == 0 ? output.lines : -1;
}

// The child one report runs in: prints its resident size before the report and its peak.
// The peak is read from the process itself, since a spawned program's resource usage starts
// from its parent's.
int ReportChild() {
  const long before = StatusKiB("VmRSS");
  if (RunReport() < 0) return 1;
  std::printf("%ld %ld\n", before, StatusKiB("VmHWM"));
  return 0;
}

std::string g_self;
// Resident size before the report and its peak, per tree, in KiB.
std::map<int, std::pair<long, long>> g_memoryKiB;

void BM_Report(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const std::string& home = TreeOf(files);
  ::setenv("HOME", home.c_str(), 1);
  for (auto _ : state) {
    if (RunReport() < files) state.SkipWithError("the report failed or missed files");
  }
  state.SetItemsProcessed(state.iterations() * files);
  int output = -1;
  const pid_t child = StartProgram({g_self, "--report-child"}, {}, &output);
  const std::string measured = ReadToEnd(output);
  long before = 0;
  long peak = 0;
  if (WaitExitCode(child) != 0 || std::sscanf(measured.c_str(), "%ld %ld", &before, &peak) != 2) {
    state.SkipWithError("the measuring child failed");
    return;
  }
  g_memoryKiB[files] = {before, peak};
  state.counters["start_RSS_MiB"] = static_cast<double>(before) / 1024.0;
  state.counters["peak_RSS_MiB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_Report)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Find(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const std::string& home = TreeOf(files);
  const std::string find = FindExecutable("find");
  for (auto _ : state) {
    if (WaitExitCode(StartProgram({find, home, "-fprintf", "/dev/null", "%p %s\n"}, {}, nullptr)) != 0)
      state.SkipWithError("find failed");
  }
  state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_Find)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The child that one report runs in, so that its peak memory can be read alone.
  if (argc == 2 && std::strcmp(argv[1], "--report-child") == 0) return ReportChild();

  g_self = std::filesystem::read_symlink("/proc/self/exe").string();
  // The settings stay the machine's when HOME moves to the generated trees.
  if (std::getenv("XDG_CONFIG_HOME") == nullptr && std::getenv("HOME") != nullptr)
    ::setenv("XDG_CONFIG_HOME", (std::string(std::getenv("HOME")) + "/.config").c_str(), 1);

  return RunBenchmarksWithRatios(
      argc, argv,
      {{"report / find, 100,000 files", "BM_Report/100000", "BM_Find/100000", 1.3},
       {"report / find, 10,000 files", "BM_Report/10000", "BM_Find/10000", 3.0}},
      [](const RatioReporter& reporter) {
        // Linear growth: the time per added file is the same from 10,000 to 50,000 files as
        // from 50,000 to 100,000; what is left at 0 files is the rest of the report.
        for (const char* name : {"BM_Report", "BM_Find"}) {
          const double t10 = reporter.Time(std::string(name) + "/10000");
          const double t50 = reporter.Time(std::string(name) + "/50000");
          const double t100 = reporter.Time(std::string(name) + "/100000");
          if (t10 <= 0 || t100 <= 0) continue;
          const double perFile = (t100 - t10) / 90000.0;
          std::printf("%-10s per added file: ", name + 3);
          if (t50 > 0) std::printf("%.2f us (10k->50k), ", (t50 - t10) * 1000.0 / 40000.0);
          std::printf("%.2f us (10k->100k); at 0 files %.1f ms\n", perFile * 1000.0, t10 - 10000 * perFile);
        }
        for (const auto& [files, memory] : g_memoryKiB) {
          std::printf("report over %6d files: resident %.1f MiB before, peak %.1f MiB (+%.1f MiB)\n", files,
                      memory.first / 1024.0, memory.second / 1024.0, (memory.second - memory.first) / 1024.0);
        }
      });
}

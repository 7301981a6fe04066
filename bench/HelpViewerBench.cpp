// The help viewer on a generated help file of 20,000 pages with a table of contents of 3,000
// entries and a keyword index of 10 MB: from the start of the program to its first page shown,
// with the Index and Search tabs against the window without them. Each run is a process of its
// own (this program started again), which also reports its peak resident size. Goals: at most
// 1.1x the time and 1.2x the peak memory of the window without the tabs. The time the Index
// tab takes to read the keyword index when first shown, and the Search tab to index the pages,
// are measured too, with their peak memory, for reference.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "CHelpBrowser.h"
#include "CHelpIndexPane.h"
#include "CHelpSearchPane.h"
#include "CHelpViewerWindow.h"
#include "ProcessStatus.h"
#include "RatioReporter.h"
#include "support/ChildProcess.h"
#include "support/GeneratedHelpFile.h"

namespace {

constexpr HelpFileShape kShape{20000, 3000, 10u * 1000 * 1000};

std::string g_self;
std::string g_file;

// What a child does once its window shows the first page: nothing more, read the keyword index
// into the Index tab, or index the pages for the Search tab.
enum class Task { kFirstPage, kIndexTab, kSearchIndex };

// The child: starts the viewer on the file, then prints the milliseconds the task took after
// the first page (0 for none) and the peak resident size in KiB.
int Child(const char* file, bool tabs, Task task) {
  int argc = 1;
  char name[] = "HelpViewerBench";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  CHelpViewerWindow window(QByteArray(file), nullptr, HelpViewerOptions{tabs});
  window.show();
  QApplication::processEvents();
  window.repaint();
  if (window.Browser()->source().isEmpty()) return 1;
  QElapsedTimer timer;
  timer.start();
  if (task == Task::kIndexTab) {
    if (window.IndexPane() == nullptr) return 1;
    window.SideTabs()->setCurrentWidget(window.IndexPane());
    while (!window.IndexPane()->IsLoaded()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window.repaint();
  } else if (task == Task::kSearchIndex) {
    if (window.SearchPane() == nullptr) return 1;
    window.SideTabs()->setCurrentWidget(window.SearchPane());
    while (!window.SearchPane()->IsIndexReady()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  std::printf("%lld %ld\n", task == Task::kFirstPage ? 0LL : static_cast<long long>(timer.elapsed()), StatusKiB("VmHWM"));
  std::fflush(stdout);
  return 0;
}

// Peak resident size of the last child of each benchmark, in KiB.
std::map<std::string, long> g_peakKiB;

// Runs a child per iteration; the iteration's time is the child's from its start to the end of
// the task (the first page shown, for the plain runs).
void RunChildren(benchmark::State& state, const char* mode, const char* task) {
  if (g_file.empty()) {
    state.SkipWithError("the help file could not be made (is chmcmd installed?)");
    return;
  }
  long peak = 0;
  double taskMs = 0;
  for (auto _ : state) {
    int output = -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = StartProgram({g_self, "--child", g_file, mode, task}, {}, &output);
    const std::string line = ReadLine(output, 600000);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(output);
    long long ms = 0;
    if (WaitExitCode(child) != 0 || std::sscanf(line.c_str(), "%lld %ld", &ms, &peak) != 2) {
      state.SkipWithError("the child failed");
      return;
    }
    taskMs = static_cast<double>(ms);
    state.SetIterationTime(std::strcmp(task, "first-page") == 0 ? elapsed : taskMs / 1000.0);
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
  g_peakKiB[std::string(mode) + " " + task] = peak;
}

void BM_FirstPageWithTabs(benchmark::State& state) { RunChildren(state, "tabs", "first-page"); }
void BM_FirstPageWithoutTabs(benchmark::State& state) { RunChildren(state, "no-tabs", "first-page"); }
// For reference: the Index tab first shown, and the pages indexed for the Search tab.
void BM_IndexTabFirstShown(benchmark::State& state) { RunChildren(state, "tabs", "index-tab"); }
void BM_SearchIndexBuilt(benchmark::State& state) { RunChildren(state, "tabs", "search-index"); }

BENCHMARK(BM_FirstPageWithTabs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_FirstPageWithoutTabs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_IndexTabFirstShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SearchIndexBuilt)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
    const Task task = std::strcmp(argv[4], "index-tab") == 0      ? Task::kIndexTab
                      : std::strcmp(argv[4], "search-index") == 0 ? Task::kSearchIndex
                                                                  : Task::kFirstPage;
    return Child(argv[2], std::strcmp(argv[3], "tabs") == 0, task);
  }
  g_self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::filesystem::create_directories(CORVELLA_BENCH_HELP_FOLDER);
  std::printf("Making the help file (the first run compiles it, which takes a while)...\n");
  g_file = GeneratedHelpFile(CORVELLA_BENCH_HELP_FOLDER, "Bench", kShape, CORVELLA_CHMCMD);
  return RunBenchmarksWithRatios(
      argc, argv,
      {{"first page, with / without Index and Search", "BM_FirstPageWithTabs", "BM_FirstPageWithoutTabs", 1.1}},
      [](const RatioReporter& reporter) {
        const long with = g_peakKiB["tabs first-page"];
        const long without = g_peakKiB["no-tabs first-page"];
        if (with <= 0 || without <= 0) return;
        const double ratio = static_cast<double>(with) / static_cast<double>(without);
        std::printf("first page: %.1f ms with the tabs, %.1f ms without\n", reporter.Time("BM_FirstPageWithTabs"),
                    reporter.Time("BM_FirstPageWithoutTabs"));
        std::printf("peak memory to the first page: %.1f MiB with the tabs, %.1f MiB without: %.4fx "
                    "(goal at most 1.2x: %s)\n",
                    with / 1024.0, without / 1024.0, ratio, ratio <= 1.2 ? "met" : "MISSED");
      });
}

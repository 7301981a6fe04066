// The diagnostics dialog over a home folder of 100,000 empty files (100 folders of 10 subfolders
// of 100 files; every other part of the report as on this machine): Start pressed, the report
// run into the list with its status lines, the dialog closed; against RunDiagnostics over the
// same folder with a callback that does nothing. Goals: at most 2.0x the time of the bare
// report; the dialog's peak memory (resident size at its peak less the size before the dialog,
// measured in a child process of its own) at most twice the report's size plus 64 MiB.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QVariant>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "FileTree.h"
#include "ProcessStatus.h"
#include "RatioReporter.h"
#include "diagnostics/CDiagnosticsDlg.h"
#include "diagnostics/DiagnosticsReport.h"
#include "support/ChildProcess.h"

namespace {

constexpr int kFiles = 100000;

const std::string& Tree() {
  static FileTree tree(kFiles / 1000, 10, 100);
  return tree.Root();
}

unsigned int Ignore(unsigned long, unsigned long, unsigned long, CVariantContainer*) { return 0; }

QAbstractButton* Button(QWidget* window, int id) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (button->property("controlId").toInt() == id) return button;
  return nullptr;
}

// Opens the dialog, presses Start once it shows, and closes it when the run has ended. The
// report's length in bytes, or -1 when the dialog did not run.
long RunDialog() {
  CDiagnosticsDlg dialog;
  bool ran = false;
  QTimer::singleShot(0, [&] {
    QWidget* window = QApplication::activeModalWidget();
    QAbstractButton* start = window != nullptr ? Button(window, 2001) : nullptr;
    QAbstractButton* close = window != nullptr ? Button(window, 2) : nullptr;
    if (start == nullptr || close == nullptr) return;
    start->click();
    ran = true;
    close->click();
  });
  dialog.DoModal();
  return ran ? dialog.GetReportText().GetLength() : -1;
}

// The child one dialog run is measured in: resident size before, peak, report bytes.
int DialogChild(int argc, char** argv) {
  QApplication application(argc, argv);
  const long before = StatusKiB("VmRSS");
  const long bytes = RunDialog();
  if (bytes < 0) return 1;
  std::printf("%ld %ld %ld\n", before, StatusKiB("VmHWM"), bytes);
  return 0;
}

std::string g_self;
long g_beforeKiB = 0;
long g_peakKiB = 0;
long g_reportBytes = 0;

void BM_DialogRun(benchmark::State& state) {
  ::setenv("HOME", Tree().c_str(), 1);
  for (auto _ : state) {
    if (RunDialog() <= 0) state.SkipWithError("the dialog did not run");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
  int output = -1;
  const pid_t child = StartProgram({g_self, "--dialog-child"}, {}, &output);
  const std::string measured = ReadToEnd(output);
  if (WaitExitCode(child) != 0 ||
      std::sscanf(measured.c_str(), "%ld %ld %ld", &g_beforeKiB, &g_peakKiB, &g_reportBytes) != 3) {
    state.SkipWithError("the measuring child failed");
    return;
  }
  state.counters["report_MiB"] = static_cast<double>(g_reportBytes) / (1024.0 * 1024.0);
  state.counters["peak_growth_MiB"] = static_cast<double>(g_peakKiB - g_beforeKiB) / 1024.0;
}
BENCHMARK(BM_DialogRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareReport(benchmark::State& state) {
  ::setenv("HOME", Tree().c_str(), 1);
  const CBFXCallback callback{&Ignore, 0, nullptr};
  for (auto _ : state) {
    if (RunDiagnostics(&callback, nullptr) != 0) state.SkipWithError("the report failed");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_BareReport)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The settings stay the machine's when HOME moves to the generated tree.
  if (std::getenv("XDG_CONFIG_HOME") == nullptr && std::getenv("HOME") != nullptr)
    ::setenv("XDG_CONFIG_HOME", (std::string(std::getenv("HOME")) + "/.config").c_str(), 1);
  if (argc == 2 && std::strcmp(argv[1], "--dialog-child") == 0) {
    ::setenv("HOME", std::getenv("CORVELLA_BENCH_TREE"), 1);
    return DialogChild(argc, argv);
  }
  g_self = std::filesystem::read_symlink("/proc/self/exe").string();
  ::setenv("CORVELLA_BENCH_TREE", Tree().c_str(), 1);
  QApplication application(argc, argv);
  return RunBenchmarksWithRatios(
      argc, argv, {{"dialog run / bare report, 100,000 files", "BM_DialogRun", "BM_BareReport", 2.0}},
      [](const RatioReporter&) {
        if (g_reportBytes <= 0) return;
        const double growthMiB = (g_peakKiB - g_beforeKiB) / 1024.0;
        const double goalMiB = 2.0 * g_reportBytes / (1024.0 * 1024.0) + 64.0;
        std::printf("dialog peak memory: +%.1f MiB over %.1f MiB before, report %.1f MiB (goal at most %.1f MiB: %s)\n",
                    growthMiB, g_beforeKiB / 1024.0, g_reportBytes / (1024.0 * 1024.0), goalMiB,
                    growthMiB <= goalMiB ? "met" : "MISSED");
      });
}

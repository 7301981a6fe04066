// A position report to the process UI with its window shown: the whole exported callback (the
// nested position, the bar, the dispatch of waiting messages) against QProgressDialog::setValue
// on a shown modal progress dialog, which also updates its bar and processes events. Goal: at
// most 1.0x. Runs on the offscreen platform; the ratio is printed after the table.
#include <benchmark/benchmark.h>

#include <QProgressDialog>
#include <QWidget>

#include "OffscreenBench.h"
#include "corvella/CCorvella_ProcessUI.h"
#include "corvella/CUIContext.h"
#include "corvella/Status.h"

namespace {

constexpr int kRange = 100;

void BM_ProcessUIPositionReport(benchmark::State& state) {
  QWidget owner;
  owner.show();
  CUIContext context;
  context.m_hOwner = &owner;
  CCorvella_ProcessUI ui(&context);
  const auto user = reinterpret_cast<unsigned long>(&ui);
  // A sub-range, as an engine reports a file within an operation.
  Corvella_ProcessUI_CBFX(PROGRESS_BEGIN, kRange, user, nullptr);
  Corvella_ProcessUI_CBFX(PROGRESS_PUSH, kRange, user, nullptr);
  Corvella_ProcessUI_CBFX(PROGRESS_BEGIN, kRange, user, nullptr);
  unsigned long position = 0;
  for (auto _ : state) {
    if (Corvella_ProcessUI_CBFX(PROGRESS_POS, position, user, nullptr) != RESULT_OK)
      state.SkipWithError("the report was cancelled");
    position = (position + 1) % kRange;
  }
  Corvella_ProcessUI_CBFX(PROGRESS_END, 0, user, nullptr);
  Corvella_ProcessUI_CBFX(PROGRESS_POP, 0, user, nullptr);
  Corvella_ProcessUI_CBFX(PROGRESS_END, 0, user, nullptr);
}
BENCHMARK(BM_ProcessUIPositionReport)->Unit(benchmark::kMicrosecond);

void BM_QProgressDialogSetValue(benchmark::State& state) {
  QWidget owner;
  owner.show();
  QProgressDialog dialog(QStringLiteral("Working"), QStringLiteral("Cancel"), 0, kRange, &owner);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(0);
  dialog.show();
  int position = 0;
  for (auto _ : state) {
    dialog.setValue(position);
    position = (position + 1) % kRange;
  }
}
BENCHMARK(BM_QProgressDialogSetValue)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv,
                                {{"Process UI report / QProgressDialog::setValue", "BM_ProcessUIPositionReport",
                                  "BM_QProgressDialogSetValue", 1.0}});
}

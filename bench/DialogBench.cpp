// Opening and closing a dialog: a CDialogEx built from a template (the sample dialog's, 30000:
// texts in the thread's language, controls by ID, centring, modal loop) against a QMessageBox,
// each shown by its modal loop and ended from a zero timer inside it. Goal: at most 1.5x.
// Runs on the offscreen platform; the ratio is printed after the table.
#include <benchmark/benchmark.h>

#include <QMessageBox>
#include <QTimer>

#include "CDialogEx.h"
#include "OffscreenBench.h"

namespace {

constexpr int kTemplate = 30000;

// Ends itself from a zero timer once its modal loop runs.
class QuickDialog : public CDialogEx {
 public:
  QuickDialog() : CDialogEx(kTemplate, nullptr) {}

 protected:
  BOOL OnInitDialog() override {
    CDialogEx::OnInitDialog();
    QTimer::singleShot(0, GetSafeHwnd(), [this] { EndDialog(IDOK); });
    return TRUE;
  }
};

void BM_CDialogExOpenClose(benchmark::State& state) {
  for (auto _ : state) {
    QuickDialog dialog;
    if (dialog.DoModal() != IDOK) state.SkipWithError("the dialog did not open");
  }
}
BENCHMARK(BM_CDialogExOpenClose)->Unit(benchmark::kMicrosecond);

void BM_QMessageBoxOpenClose(benchmark::State& state) {
  for (auto _ : state) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Corvella"), QStringLiteral("Window framework sample"),
                    QMessageBox::Ok);
    QTimer::singleShot(0, &box, [&box] { box.done(QMessageBox::Ok); });
    box.exec();
  }
}
BENCHMARK(BM_QMessageBoxOpenClose)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(
      argc, argv, {{"CDialogEx / QMessageBox open and close", "BM_CDialogExOpenClose", "BM_QMessageBoxOpenClose", 1.5}});
}

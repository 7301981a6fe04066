// The controls that repaint while an operation runs, and the rating that runs on every
// keystroke:
// - the gradient bar painting a position with its percentage, against QProgressBar (the
//   desktop style) painting the same; goal at most 2x;
// - one busy step of the gradient bar (StepIt and the repaint), against QProgressBar painting
//   its own busy look; goal at most 2x (the process window steps it every 10 ms);
// - rating a 64-character password, against a bare pass over the text and one logarithm;
//   goal at most 1.5x.
// Widgets paint into an image on the offscreen platform, so the figures leave out the screen.
// The ratios are printed after the table.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QProgressBar>
#include <cmath>
#include <cstring>

#include "CGradientProgressCtrl.h"
#include "OffscreenBench.h"
#include "PasswordQuality.h"

namespace {

const QSize kBarSize(320, 22);
const char kPassword[] = "k7#Qv9!mW2$rT5^zX8&bN4*pL6(hJ3)dF1-gS0+aE9=cY7?uI2<oP5>iU8;yT3:w";

void Paint(benchmark::State& state, QWidget& widget) {
  widget.resize(kBarSize);
  QImage image(kBarSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    widget.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_GradientBarPaint(benchmark::State& state) {
  CGradientProgressCtrl bar;
  bar.ModifyStyle(0, CGradientProgressCtrl::kStylePercent);
  bar.SetPos(57);
  Paint(state, bar);
}
BENCHMARK(BM_GradientBarPaint);

void BM_QProgressBarPaint(benchmark::State& state) {
  QProgressBar bar;
  bar.setValue(57);
  bar.setTextVisible(true);
  Paint(state, bar);
}
BENCHMARK(BM_QProgressBarPaint);

void BM_GradientBarBusyStep(benchmark::State& state) {
  CGradientProgressCtrl bar;
  bar.resize(kBarSize);
  bar.SetStep(1);
  bar.ModifyStyle(0, CGradientProgressCtrl::kStyleBusy);
  QImage image(kBarSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    bar.StepIt();
    bar.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_GradientBarBusyStep);

void BM_QProgressBarBusyPaint(benchmark::State& state) {
  QProgressBar bar;
  bar.setRange(0, 0);
  Paint(state, bar);
}
BENCHMARK(BM_QProgressBarBusyPaint);

void BM_PasswordQualityBits(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GetPasswordQualityBits(kPassword));
}
BENCHMARK(BM_PasswordQualityBits);

void BM_ScanAndLogBaseline(benchmark::State& state) {
  for (auto _ : state) {
    const char* text = kPassword;
    benchmark::DoNotOptimize(text);
    unsigned special = 0;
    unsigned length = 0;
    for (const char* p = text; *p != '\0'; ++p, ++length) special |= static_cast<unsigned char>(*p) > 'z';
    benchmark::DoNotOptimize(static_cast<unsigned>(length * std::log(79.0L + special) / std::log(2.0L)));
  }
}
BENCHMARK(BM_ScanAndLogBaseline);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(
      argc, argv,
      {{"gradient bar / QProgressBar paint", "BM_GradientBarPaint", "BM_QProgressBarPaint", 2.0},
       {"gradient bar busy step / QProgressBar busy", "BM_GradientBarBusyStep", "BM_QProgressBarBusyPaint", 2.0},
       {"password rating / scan and logarithm", "BM_PasswordQualityBits", "BM_ScanAndLogBaseline", 1.5}});
}

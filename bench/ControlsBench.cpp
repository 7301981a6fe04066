// The controls that repaint while an operation runs, and the rating that runs on every
// keystroke:
// - the gradient bar painting a position with its percentage, against QProgressBar (the
//   desktop style) painting the same; goal at most 2x;
// - one busy step of the gradient bar (StepIt and the repaint), against QProgressBar painting
//   its own busy look; goal at most 2x (the process window steps it every 10 ms);
// - rating a 64-character password, against a bare pass over the text and one logarithm;
//   goal at most 1.5x;
// - typing 1,000 characters into a secret password field (its text in secure memory, a new
//   wiped buffer for every change), against a QLineEdit in password echo mode; goal at most
//   1.5x.
// Widgets paint into an image on the offscreen platform, so the figures leave out the screen.
// The ratios are printed after the table.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "CDragDropEdit.h"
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

constexpr int kKeystrokes = 1000;

// kKeystrokes key presses and releases, each carrying its character, into a new field.
template <typename Field>
void Type(benchmark::State& state, const std::function<std::unique_ptr<Field>()>& make) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Field> field = make();
    state.ResumeTiming();
    for (int i = 0; i < kKeystrokes; ++i) {
      const QChar c(kPassword[i % (sizeof(kPassword) - 1)]);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field.get(), &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field.get(), &release);
    }
    state.PauseTiming();
    field.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kKeystrokes);
}

void BM_SecretFieldTyping(benchmark::State& state) {
  Type<CDragDropEdit>(state, [] {
    auto field = std::make_unique<CDragDropEdit>();
    field->SetDragDropMode(CDragDropEdit::kModeSecret);
    field->setEchoMode(QLineEdit::Password);
    field->resize(260, 24);
    return field;
  });
}
BENCHMARK(BM_SecretFieldTyping);

void BM_QLineEditPasswordTyping(benchmark::State& state) {
  Type<QLineEdit>(state, [] {
    auto field = std::make_unique<QLineEdit>();
    field->setEchoMode(QLineEdit::Password);
    field->resize(260, 24);
    return field;
  });
}
BENCHMARK(BM_QLineEditPasswordTyping);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(
      argc, argv,
      {{"gradient bar / QProgressBar paint", "BM_GradientBarPaint", "BM_QProgressBarPaint", 2.0},
       {"gradient bar busy step / QProgressBar busy", "BM_GradientBarBusyStep", "BM_QProgressBarBusyPaint", 2.0},
       {"password rating / scan and logarithm", "BM_PasswordQualityBits", "BM_ScanAndLogBaseline", 1.5},
       {"secret field / QLineEdit typing 1,000 keys", "BM_SecretFieldTyping", "BM_QLineEditPasswordTyping", 1.5}});
}

// Opening and closing the standard message dialog (Corvella_MessageDlg: template, texts from
// the string table, the caller's context, wrapped text sized to read well, modal loop) against a
// QMessageBox with the same title and text. Each is closed from a zero timer as soon as its
// modal loop runs, the way Escape would close it. Goal: at most 1.5x.
// Runs on the offscreen platform; the ratio is printed after the table.
#include <benchmark/benchmark.h>
#include <corvella/Corvella.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <cstdint>

#include "OffscreenBench.h"

namespace {

constexpr char kTitle[] = "Corvella";
constexpr char kText[] =
    "The file could not be read completely. Perhaps a data carrier was removed, a network connection was broken off "
    "or the file is damaged.";

// Closes whatever modal window is up once the event loop runs again, and counts it: a run in
// which a dialog never came up measures nothing.
std::int64_t g_closed = 0;

void CloseModalSoon() {
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      dialog->reject();
      ++g_closed;
    }
  });
}

void ExpectEveryDialogClosed(benchmark::State& state) {
  if (g_closed != state.iterations()) state.SkipWithError("a dialog did not come up");
  g_closed = 0;
}

// Keeps the offscreen platform's notices out of the table.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void BM_MessageDlgOpenClose(benchmark::State& state) {
  CUIContext context;
  context.m_strCaption = kTitle;
  for (auto _ : state) {
    CloseModalSoon();
    Corvella_MessageDlg(&context, kText, nullptr, nullptr, 0);
  }
  ExpectEveryDialogClosed(state);
}
BENCHMARK(BM_MessageDlgOpenClose)->Unit(benchmark::kMicrosecond);

void BM_QMessageBoxOpenClose(benchmark::State& state) {
  for (auto _ : state) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kTitle), QString::fromLatin1(kText), QMessageBox::Ok);
    CloseModalSoon();
    box.exec();
  }
  ExpectEveryDialogClosed(state);
}
BENCHMARK(BM_QMessageBoxOpenClose)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(Quiet);
  return RunOffscreenBenchmarks(argc, argv,
                                {{"Corvella_MessageDlg / QMessageBox open and close", "BM_MessageDlgOpenClose",
                                  "BM_QMessageBoxOpenClose", 1.5}});
}

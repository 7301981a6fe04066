// The main function of the programs that measure widgets: a QApplication on the offscreen
// platform (widgets paint into images, the screen is left out), then the benchmarks and their
// ratios as RunBenchmarksWithRatios prints them.
#pragma once

#include <stdlib.h>

#include <QApplication>
#include <initializer_list>

#include "RatioReporter.h"

inline int RunOffscreenBenchmarks(int argc, char** argv, std::initializer_list<BenchRatio> ratios) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  return RunBenchmarksWithRatios(argc, argv, ratios);
}

// Runs a test on a screen of another size or device pixel ratio. The offscreen platform takes
// its screens from a configuration file named when the application starts, so the test runs
// again in a copy of the test program started on such a screen (the test main passes the file
// named by CORVELLA_TEST_SCREEN to the platform):
//
//   TEST(Dialogs, FitOnASmallScreen) {
//     if (RunsOnOtherScreen({1280, 800})) return;   // the copy runs the rest
//     ...
//   }
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <fstream>
#include <string>

#include "support/TestRerun.h"

// Size in device-independent pixels, as the screen's geometry reads.
struct TestScreen {
  int width;
  int height;
  double devicePixelRatio = 1.0;
};

// Whether the test is already on that screen.
inline bool IsOnScreen(const TestScreen& wanted) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr && screen->geometry().size() == QSize(wanted.width, wanted.height) &&
         std::abs(screen->devicePixelRatio() - wanted.devicePixelRatio) < 0.001;
}

// False when the calling test runs on the screen wanted: the test goes on.
// Otherwise runs the calling test in a copy of the program on that screen, fails when the copy
// fails, and returns true: the caller returns at once.
inline bool RunsOnOtherScreen(const TestScreen& wanted) {
  if (IsOnScreen(wanted)) return false;
  if (getenv("CORVELLA_TEST_SCREEN") != nullptr) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ADD_FAILURE() << "the copy of the test did not get the screen asked for: it has "
                  << screen->geometry().width() << "x" << screen->geometry().height() << " at ratio "
                  << screen->devicePixelRatio();
    return true;
  }
  char path[] = "/tmp/corvella-screen-XXXXXX.json";
  const int fd = mkstemps(path, 5);
  if (fd < 0) {
    ADD_FAILURE() << "cannot write the screen configuration";
    return true;
  }
  close(fd);
  {
    std::ofstream file(path);
    file << "{\"synchronousWindowSystemEvents\": false, \"windowFrameMargins\": true, \"screens\": [{"
         << "\"name\": \"TestScreen\", \"x\": 0, \"y\": 0, \"width\": " << wanted.width
         << ", \"height\": " << wanted.height << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": "
         << wanted.devicePixelRatio << "}]}\n";
  }
  const int code = RerunCurrentTest({std::string("CORVELLA_TEST_SCREEN=") + path});
  unlink(path);
  if (code < 0) {
    ADD_FAILURE() << "cannot start the copy of the test program";
    return true;
  }
  EXPECT_EQ(code, 0) << "the test failed on the screen of " << wanted.width << "x" << wanted.height << " at ratio "
                     << wanted.devicePixelRatio << " (its output is above)";
  return true;
}

// Runs a test on the Wayland platform: a private weston, and the calling test again in a copy of
// the test program that connects to it (the test main takes the platform that
// CORVELLA_TEST_PLATFORM names):
//
//   TEST(Keyboard, StateOnWayland) {
//     if (!WestonInstalled()) GTEST_SKIP() << "...";
//     if (RunsOnWayland()) return;   // the copy runs the rest
//     ...
//   }
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QGuiApplication>
#include <string>

#include "support/PrivateWaylandCompositor.h"
#include "support/TestRerun.h"

inline bool WestonInstalled() { return access(PrivateWaylandCompositor::kProgram, X_OK) == 0; }

inline bool IsOnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// False when the calling test runs on Wayland: the test goes on. Otherwise runs the calling test
// in a copy of the program on a private weston, fails when the copy fails, and returns true:
// the caller returns at once.
inline bool RunsOnWayland() {
  if (IsOnWayland()) return false;
  if (getenv("CORVELLA_TEST_PLATFORM") != nullptr) {
    ADD_FAILURE() << "the copy of the test is not on Wayland but on "
                  << QGuiApplication::platformName().toStdString();
    return true;
  }
  PrivateWaylandCompositor compositor;
  if (!compositor.Ready()) {
    ADD_FAILURE() << "weston did not start";
    return true;
  }
  const int code =
      RerunCurrentTest({"CORVELLA_TEST_PLATFORM=wayland", "WAYLAND_DISPLAY=" + compositor.SocketPath()});
  EXPECT_EQ(code, 0) << "the test failed on Wayland (its output is above)";
  return true;
}

// A product without an application object of its own, on the accessibility bus: the library
// makes one for each dialog, and the registry lists the program once while a dialog is up and
// not at all once the last one has gone (never a stale entry per dialog shown before).
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/PrivateAccessibilityBus.h"
#include "support/PrivateXServer.h"

namespace {

// What the registry lists, as the listener prints it; the failure when it could not ask.
std::string ListedApplications(const std::vector<std::string>& environment) {
  int output = -1;
  const pid_t listener = StartProgram({CORVELLA_ACCESSIBILITY_LISTENER, "--applications"}, environment, &output);
  if (listener <= 0) return "no listener";
  const std::string text = ReadToEnd(output);
  const int code = WaitExitCode(listener);
  return code == 0 ? text : "listener ended with " + std::to_string(code) + ": " + text;
}

TEST(AccessibilityRegistrationTest, TheProgramIsListedOnceWhileADialogIsUpAndNotAfter) {
  if (access(PrivateXServer::kProgram, X_OK) != 0 || !PrivateAccessibilityBus::Available())
    GTEST_SKIP() << "the accessibility bus needs Xvfb, dbus-daemon and at-spi2-core";
  PrivateXServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  PrivateAccessibilityBus bus(server.Display());
  ASSERT_TRUE(bus.Started());
  std::vector<std::string> environment = bus.Environment(server.Display());
  // The first question also announces a screen reader, so that the probe's dialogs join the bus.
  ASSERT_EQ(ListedApplications(environment), "applications 0\n");

  environment.push_back("QT_QPA_PLATFORM=xcb");
  int output = -1;
  int stay = -1;
  const pid_t probe =
      StartProgram({CORVELLA_ACCESSIBILITY_PROBE, "dialogs", "4"}, environment, &output, nullptr, &stay);
  ASSERT_GT(probe, 0);
  const std::string open = ReadLine(output, 120000);
  const std::string whileOpen = ListedApplications(environment);
  close(stay);
  const std::string rest = ReadToEnd(output);
  ASSERT_EQ(WaitExitCode(probe), 0) << open << rest;
  ASSERT_EQ(open, "open");
  EXPECT_EQ(whileOpen, "applications 1\n") << "three dialogs closed before the fourth";
  EXPECT_EQ(rest, "closed\n");
  EXPECT_EQ(ListedApplications(environment), "applications 0\n");
}

}  // namespace

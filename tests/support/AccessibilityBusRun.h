// Runs a probe program on a private X server and accessibility bus (see
// PrivateAccessibilityBus) while a listener (tests/controls/AccessibilityListener.cpp) hears
// every event there, as a screen reader would. The probe announces each part of its run by
// setting a marker field's text to "part:<name>" and ends with the end marker, which it gets
// as its last argument; it stays on the bus until its standard input closes.
#pragma once

#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/PrivateAccessibilityBus.h"
#include "support/PrivateXServer.h"

struct HeardEvent {
  std::string type;  // "object:text-changed:insert", ...
  std::string text;  // what it carries, empty when nothing
};

struct AccessibilityBusRun {
  std::string skipReason;  // set when the programs for a bus are not installed
  std::string failure;     // set when something did not start or end as it should
  std::string probeOutput;
  std::string events;  // every line the listener printed
  // The events between one part's marker and the next, by part name; the marker field's own
  // events are left out.
  std::map<std::string, std::vector<HeardEvent>> parts;
};

inline constexpr char kListenerEndMarker[] = "listener:end";

inline AccessibilityBusRun RunOnAccessibilityBus(const char* listenerProgram, std::vector<std::string> probe) {
  AccessibilityBusRun run;
  if (access(PrivateXServer::kProgram, X_OK) != 0 || !PrivateAccessibilityBus::Available()) {
    run.skipReason = "the accessibility bus needs Xvfb, dbus-daemon and at-spi2-core";
    return run;
  }
  PrivateXServer server;
  if (server.Display().empty()) {
    run.failure = "Xvfb did not start";
    return run;
  }
  PrivateAccessibilityBus bus(server.Display());
  if (!bus.Started()) {
    run.failure = "the session bus or the bus launcher did not start";
    return run;
  }
  std::vector<std::string> environment = bus.Environment(server.Display());
  int heard = -1;
  const pid_t listener = StartProgram({listenerProgram, kListenerEndMarker}, environment, &heard);
  if (listener <= 0) {
    run.failure = "the listener did not start";
    return run;
  }
  const std::string ready = ReadLine(heard, 60000);
  if (ready.rfind("ready ", 0) != 0) {
    close(heard);
    WaitExitCode(listener);
    run.failure = "the listener is not ready: " + ready;
    return run;
  }
  environment.push_back("QT_QPA_PLATFORM=xcb");
  probe.push_back(kListenerEndMarker);
  int output = -1;
  int stay = -1;
  const pid_t probePid = StartProgram(probe, environment, &output, nullptr, &stay);
  run.events = ReadToEnd(heard);
  const int listenerCode = WaitExitCode(listener);
  if (stay >= 0) close(stay);
  run.probeOutput = probePid > 0 ? ReadToEnd(output) : std::string();
  const int probeCode = WaitExitCode(probePid);
  if (probeCode != 0) {
    run.failure = "the probe ended with " + std::to_string(probeCode) + ": " + run.probeOutput;
    return run;
  }
  if (listenerCode != 0) {
    run.failure = "the listener ended with " + std::to_string(listenerCode) + ":\n" + run.events;
    return run;
  }

  std::string part;
  std::istringstream lines(run.events);
  for (std::string line; std::getline(lines, line);) {
    HeardEvent event;
    event.type = line.substr(0, line.find('|'));
    std::string text = line;
    for (int separators = 0; separators < 3 && text.find('|') != std::string::npos; ++separators)
      text = text.substr(text.find('|') + 1);
    event.text = text;
    // The marker field's own changes (its former text leaving, the next one arriving).
    if (text.rfind("part:", 0) == 0) {
      if (event.type == "object:text-changed:insert") part = text.substr(5);
      continue;
    }
    if (!part.empty()) run.parts[part].push_back(event);
  }
  return run;
}

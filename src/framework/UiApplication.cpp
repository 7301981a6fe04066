#include "UiApplication.h"

#include <errno.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDBusConnection>
#include <QThread>
#include <string>

#include "platform/AutostartEntry.h"

namespace {

// Without a display Qt would end the process while making the application object.
bool CanStartUserInterface() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The name the running program was started with, as its own application object would take it.
std::string ProgramName() {
  if (program_invocation_name != nullptr && *program_invocation_name != '\0') return program_invocation_name;
  const std::string path = RunningExecutablePath();
  return path.empty() ? std::string("corvella") : path;
}

// An event that posts itself again would keep the queue from ever emptying; past this many
// rounds the rest waits for the caller's next pump.
constexpr int kMaximumRounds = 64;

// The application object the library made, and how many scopes hold it.
QApplication* g_ownApplication = nullptr;
int g_scopes = 0;

}  // namespace

CApplicationScope::CApplicationScope() {
  if (QCoreApplication::instance() == nullptr) {
    if (!CanStartUserInterface()) return;
    // The application object keeps references to these for its whole life. Its name (and so
    // the class and name of every window, by which the desktop groups them) comes from the
    // program's own, never from the library.
    static int argc = 1;
    static std::string name = ProgramName();
    static char* argv[] = {name.data(), nullptr};
    g_ownApplication = new QApplication(argc, argv);
  }
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (application == nullptr || QThread::currentThread() != application->thread()) return;
  m_application = application;
  if (application == g_ownApplication) {
    m_counted = true;
    ++g_scopes;
  }
}

CApplicationScope::~CApplicationScope() {
  if (!m_counted || --g_scopes > 0) return;
  delete g_ownApplication;
  g_ownApplication = nullptr;
  // Qt's accessibility bridge keeps its connection to the accessibility bus, under this name,
  // after the application object goes, and the next application object registers on it
  // again: the registry would list the program once more for every dialog. Closing the
  // connection takes the program off the registry's list, so that it is listed at most once.
  QDBusConnection::disconnectFromBus(QStringLiteral("a11y"));
}

void PumpWaitingMessages() {
  if (QCoreApplication::instance() == nullptr) return;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
  if (dispatcher == nullptr) {
    QCoreApplication::sendPostedEvents();
    return;
  }
  QCoreApplication::sendPostedEvents();
  for (int round = 0; round < kMaximumRounds; ++round)
    if (!dispatcher->processEvents(QEventLoop::AllEvents)) break;
}

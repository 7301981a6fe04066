#include "UiApplication.h"

#include <errno.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDBusConnection>
#include <QThread>

namespace {

// Without a display Qt would end the process while making the application object.
bool CanStartUserInterface() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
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
    // The application object keeps references to these for its whole life. It goes by the
    // product's program name (what the desktop and its accessibility bus show), as the
    // product's own application object would.
    static int argc = 1;
    static char* argv[] = {program_invocation_name, nullptr};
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

#include "UiApplication.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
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

}  // namespace

QApplication* EnsureApplication() {
  if (QCoreApplication::instance() == nullptr) {
    if (!CanStartUserInterface()) return nullptr;
    // The application object keeps references to these for its whole life.
    static int argc = 1;
    static char name[] = "libcorvella";
    static char* argv[] = {name, nullptr};
    // Kept until the process ends: widgets of the product may be made on it meanwhile.
    new QApplication(argc, argv);
  }
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (application == nullptr || QThread::currentThread() != application->thread()) return nullptr;
  return application;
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

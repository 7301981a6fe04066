/*
 * Turns the login manager's sleep signal on D-Bus into WM_POWERBROADCAST messages for dialog
 * windows. ListenForApplication creates the listener as a child of the application, its
 * constructor subscribes, and the slot then sends to one window after another. Each window handles
 * the message before the next gets it, and the answers are discarded.
 */
#include "CSystemSleepListener.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <vector>

#include "CDialogWindow.h"
#include "CWindowMessageEvent.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSignal = QStringLiteral("PrepareForSleep");

// Every window of a dialog, as the system's broadcast reaches every top-level window. A
// handler may close windows, so each is held by a guard until its turn.
void BroadcastPowerEvent(WPARAM event) {
  // Hidden windows are collected too, since topLevelWidgets lists them.
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (const auto* window = dynamic_cast<CDialogWindow*>(widget); window != nullptr && window->Dialog() != nullptr)
      windows.emplace_back(widget);
  for (const QPointer<QWidget>& window : windows)
    if (!window.isNull()) SendMessage(window.data(), WM_POWERBROADCAST, event, 0);
}

}  // namespace

CSystemSleepListener::CSystemSleepListener(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {
  // The slot is named by string, so a change to its signature must be repeated here and in the
  // destructor; a mismatch shows only at run time, as a failed connect.
  if (m_bus.isConnected()) m_listening = m_bus.connect(kService, kPath, kInterface, kSignal, this, SLOT(OnPrepareForSleep(bool)));
}

CSystemSleepListener::~CSystemSleepListener() {
  if (m_listening) m_bus.disconnect(kService, kPath, kInterface, kSignal, this, SLOT(OnPrepareForSleep(bool)));
}

void CSystemSleepListener::ListenForApplication() {
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (application == nullptr || QThread::currentThread() != application->thread()) return;
  // Only a direct child of the application counts as the existing listener; one created with
  // another parent does not prevent this one.
  if (application->findChild<CSystemSleepListener*>(QString(), Qt::FindDirectChildrenOnly) != nullptr) return;
  new CSystemSleepListener(QDBusConnection::systemBus(), application);
}

void CSystemSleepListener::OnPrepareForSleep(bool sleeping) {
  BroadcastPowerEvent(sleeping ? PBT_APMSUSPEND : PBT_APMRESUMEAUTOMATIC);
}

#include "CCapsLockRecorder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>

namespace {

QPointer<CCapsLockRecorder> g_recorder;

// Installs the recorder as soon as an application exists, so that the first key already counts.
void InstallRecorder() { CCapsLockRecorder::ForApplication(); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallRecorder)

void CCapsLockRecorder::Record(QEvent::Type type, int key, bool autoRepeat, quint32 nativeModifiers) {
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return;
  const bool lockBit = (nativeModifiers & kLockModifier) != 0;
  if (key == Qt::Key_CapsLock) {
    if (type == QEvent::KeyPress) {
      // A repeat, or the same press again on its way to a parent, keeps the lock of the first.
      if (!m_state.held && !autoRepeat) m_lockedAtPress = lockBit;
      m_state = {true, m_lockedAtPress, true};
    } else if (m_state.held) {
      m_state = {true, !m_lockedAtPress, false};
    }
    return;
  }
  if (!lockBit) {
    // Neither locked nor held: a held key would show as a depressed Lock.
    m_state = {true, false, false};
  } else if (!m_state.held) {
    m_state = {true, true, false};
  } else {
    // Held: the bit says nothing about the lock, which stays as the press found it.
    m_state = {true, m_lockedAtPress, true};
  }
}

CCapsLockRecorder* CCapsLockRecorder::ForApplication() {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() != application->thread()) return nullptr;
  if (g_recorder == nullptr || g_recorder->parent() != application) {
    g_recorder = new CCapsLockRecorder(application);
    application->installEventFilter(g_recorder);
  }
  return g_recorder;
}

bool CCapsLockRecorder::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    Record(type, key->key(), key->isAutoRepeat(), key->nativeModifiers());
  } else if (type == QEvent::ApplicationStateChange &&
             static_cast<const QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive) {
    // A key held as the focus leaves is let go where this application does not see it.
    m_state.held = false;
  }
  return QObject::eventFilter(watched, event);
}

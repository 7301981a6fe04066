/*
 * Carries numbered messages over Qt's event system, at once through SendMessage or queued through
 * PostMessage. Both wrap the message in a CWindowMessageEvent of one shared type, by which a
 * receiver can tell it from other events. Only SendMessage brings back an answer, which stays 0
 * unless a receiver sets it.
 */
#include "CWindowMessageEvent.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QWidget>

namespace {

constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr UINT kLastRegisteredMessage = 0xFFFF;

}  // namespace

CWindowMessageEvent::CWindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
    : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type CWindowMessageEvent::EventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

UINT RegisterWindowMessage(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  // Products may register from any thread; the numbers are the process's.
  static QMutex mutex;
  static QHash<QString, UINT> numbers;
  const QString key = QString::fromUtf8(name).toCaseFolded();
  QMutexLocker lock(&mutex);
  if (auto it = numbers.constFind(key); it != numbers.constEnd()) return it.value();
  // Names are never removed, so their count is the next free offset: the first name gets 0xC000,
  // the second 0xC001.
  const UINT next = kFirstRegisteredMessage + static_cast<UINT>(numbers.size());
  // Checked before the insert, so a refused name leaves the table as it was.
  if (next > kLastRegisteredMessage) return 0;
  numbers.insert(key, next);
  return next;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == nullptr) return 0;
  CWindowMessageEvent event(message, wParam, lParam);
  QCoreApplication::sendEvent(window, &event);
  return event.Result();
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == nullptr) return FALSE;
  // Qt's event queue takes ownership and deletes the event, so it must be on the heap, unlike the
  // one in SendMessage.
  QCoreApplication::postEvent(window, new CWindowMessageEvent(message, wParam, lParam));
  return TRUE;
}

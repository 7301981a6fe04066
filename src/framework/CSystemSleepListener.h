// CSystemSleepListener: brings the system's sleep to the framework's windows. logind announces
// on the system bus that the system is about to sleep (PrepareForSleep(true)) and that it has
// woken (PrepareForSleep(false)); every framework window then gets WM_POWERBROADCAST with
// PBT_APMSUSPEND or PBT_APMRESUMEAUTOMATIC, as the windows of a product would on the system the
// framework's messages come from.
#pragma once

#include <QDBusConnection>
#include <QObject>

class CSystemSleepListener : public QObject {
  Q_OBJECT

 public:
  // Listens on bus to the login manager's announcements (only those sent by the owner of its
  // well-known name). A bus that is not connected leaves the listener quiet, without a word.
  explicit CSystemSleepListener(const QDBusConnection& bus, QObject* parent = nullptr);
  ~CSystemSleepListener() override;
  CSystemSleepListener(const CSystemSleepListener&) = delete;
  CSystemSleepListener& operator=(const CSystemSleepListener&) = delete;

  bool IsListening() const { return m_listening; }

  // Makes the listener of the application object on the system bus, once per application
  // object (it goes with it). Does nothing without an application object with widgets, or on
  // a thread other than the application object's.
  static void ListenForApplication();

 private Q_SLOTS:
  void OnPrepareForSleep(bool sleeping);

 private:
  QDBusConnection m_bus;
  bool m_listening = false;
};

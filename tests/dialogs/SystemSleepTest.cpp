// The system's sleep reaching open dialogs: logind's PrepareForSleep on a bus of the test's own,
// sent by a stand-in that owns logind's name.
#include "framework/CSystemSleepListener.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "CDialogEx.h"
#include "support/PrivateBus.h"
#include "support/TestTemplates.h"

namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

// A dialog that records the power messages it gets.
class SleepProbe : public CDialogEx {
 public:
  SleepProbe() : CDialogEx(60001, nullptr) { UseTestDialogTemplates(); }

  std::vector<std::string> m_heard;

 protected:
  void OnSuspend() override { m_heard.push_back("suspend"); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_POWERBROADCAST && wParam == PBT_APMRESUMEAUTOMATIC) m_heard.push_back("resume");
    return CDialogEx::WindowProc(message, wParam, lParam);
  }
};

bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) QTest::qWait(5);
  return done();
}

// A private bus with a stand-in for logind (owner of its name) and an impostor beside it, and a
// listener on the bus.
class SystemSleepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateBus::Available()) GTEST_SKIP() << PrivateBus::kDaemon << " is not installed";
    ASSERT_FALSE(m_bus.Address().empty());
    const QString address = QString::fromStdString(m_bus.Address());
    m_login = Connect(address, "login");
    m_impostor = Connect(address, "impostor");
    ASSERT_TRUE(m_login.isConnected());
    ASSERT_TRUE(m_impostor.isConnected());
    ASSERT_EQ(m_login.interface()->registerService(kLogin).value(), QDBusConnectionInterface::ServiceRegistered);
    m_listener = std::make_unique<CSystemSleepListener>(Connect(address, "listener"));
    ASSERT_TRUE(m_listener->IsListening());
  }
  void TearDown() override {
    m_listener.reset();
    for (const QString& name : m_names) QDBusConnection::disconnectFromBus(name);
  }

  QDBusConnection Connect(const QString& address, const char* name) {
    m_names.push_back(QStringLiteral("sleep-test-") + QLatin1String(name));
    return QDBusConnection::connectToBus(address, m_names.back());
  }

  static void Announce(QDBusConnection& from, bool sleeping, const QString& path = kPath,
                       const QString& interface = kManager) {
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("PrepareForSleep"));
    signal << sleeping;
    ASSERT_TRUE(from.send(signal));
  }

  PrivateBus m_bus;
  std::vector<QString> m_names;
  QDBusConnection m_login{QString()};
  QDBusConnection m_impostor{QString()};
  std::unique_ptr<CSystemSleepListener> m_listener;
};

}  // namespace

TEST_F(SystemSleepTest, SleepAndWakingReachEveryOpenDialog) {
  SleepProbe first;
  SleepProbe second;
  ASSERT_TRUE(first.Create());
  ASSERT_TRUE(second.Create());
  first.ShowWindow(SW_SHOW);
  // The second stays hidden: a hidden dialog is still open, and the system tells it too.

  Announce(m_login, true);
  ASSERT_TRUE(WaitFor([&] { return first.m_heard.size() == 1 && second.m_heard.size() == 1; }));
  Announce(m_login, false);
  ASSERT_TRUE(WaitFor([&] { return first.m_heard.size() == 2 && second.m_heard.size() == 2; }));
  const std::vector<std::string> expected{"suspend", "resume"};
  EXPECT_EQ(first.m_heard, expected);
  EXPECT_EQ(second.m_heard, expected);

  // A dialog that is gone hears nothing, and the others go on hearing.
  second.DestroyWindow();
  Announce(m_login, true);
  ASSERT_TRUE(WaitFor([&] { return first.m_heard.size() == 3; }));
  EXPECT_EQ(second.m_heard.size(), 2u);
  first.DestroyWindow();
}

TEST_F(SystemSleepTest, OnlyLogindsOwnAnnouncementCounts) {
  SleepProbe dialog;
  ASSERT_TRUE(dialog.Create());
  // Each false announcement goes out before a true one from logind, which the dialog then
  // hears as the first thing; the bus keeps the order of what one sender sends, and a round
  // trip of the impostor's makes sure its signal was routed first.
  struct Case {
    const char* what;
    bool fromImpostor;
    QString path;
    QString interface;
  };
  const Case cases[] = {
      {"a sender without logind's name", true, kPath, kManager},
      {"another object", false, QStringLiteral("/org/freedesktop/login1/session/self"), kManager},
      {"another interface", false, kPath, QStringLiteral("org.freedesktop.login1.Session")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialog.m_heard.clear();
    Announce(c.fromImpostor ? m_impostor : m_login, true, c.path, c.interface);
    if (c.fromImpostor) {
      ASSERT_TRUE(m_impostor.interface()->isServiceRegistered(kLogin).value());
    }
    Announce(m_login, false);
    ASSERT_TRUE(WaitFor([&] { return !dialog.m_heard.empty(); }));
    QTest::qWait(50);
    EXPECT_EQ(dialog.m_heard, std::vector<std::string>{"resume"});
  }
  dialog.DestroyWindow();
}

TEST(SystemSleepWithoutBusTest, AListenerWithoutABusStaysQuiet) {
  static std::vector<QString> said;
  said.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { said.push_back(text); });
  {
    CSystemSleepListener listener(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/corvella-bus"), QStringLiteral("no-bus")));
    EXPECT_FALSE(listener.IsListening());
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
  qInstallMessageHandler(previous);
  EXPECT_TRUE(said.empty()) << said.front().toStdString();
}

TEST(SystemSleepWithoutBusTest, AnOpenDialogHasTheApplicationListening) {
  SleepProbe dialog;
  ASSERT_TRUE(dialog.Create());
  const auto listeners = qApp->findChildren<CSystemSleepListener*>(QString(), Qt::FindDirectChildrenOnly);
  EXPECT_EQ(listeners.size(), 1);
  dialog.DestroyWindow();
  SleepProbe again;
  ASSERT_TRUE(again.Create());
  EXPECT_EQ(qApp->findChildren<CSystemSleepListener*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
  again.DestroyWindow();
}

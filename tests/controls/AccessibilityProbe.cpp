// Helper process of the accessibility bus tests (support/AccessibilityBusRun.h): it runs on an
// X server (DISPLAY set, xcb platform) in a session whose accessibility bus has a screen
// reader, and does one of two runs, announcing each part by setting the marker field's text to
// "part:<name>" and ending with the end marker, its last argument:
//
//   fields SECRET END  types the secret into an ordinary QLineEdit in password echo (what Qt
//                      alone would tell), the library's secret field in password echo and shown
//                      plainly, and every secret field of the text-entry dialog with a password
//                      character and of the two password dialogs;
//   bars END           steps a gradient bar in the busy look ("busy"), then moves an ordinary
//                      one ("moving");
//   dialogs N          like a product without an application object of its own, shows N
//                      message boxes one after the other (the library makes an application
//                      object for each), each closed once it is on the accessibility bus; the
//                      last one prints "open" and stays until standard input closes, then
//                      "closed" follows.
//
// Prints "part:<name>" for each part (with the number of secret fields for a dialog), then
// waits until its standard input closes and exits 0; 2 for wrong arguments or when
// accessibility does not become active, 3 when a dialog does not come up.
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unistd.h>

#include "CDragDropEdit.h"
#include "CGradientProgressCtrl.h"
#include "corvella/Passwords.h"
#include "corvella/StandardDialogs.h"

#ifdef CORVELLA_SANITIZE
// On an X server Qt's platform code opens the session bus, and its accessibility bridge the
// accessibility bus; libdbus and Qt D-Bus keep buffers of their own until the process ends,
// which the leak checker would report as this program's.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libQt6DBus.so\n";
}
#endif

namespace {

constexpr int kActivationMilliseconds = 30000;

void Key(QWidget& widget, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(&widget, &release);
}

// Each character as a key event carrying it, then Backspace, which removes the last one.
void Type(QWidget& field, const QString& text) {
  field.setFocus();
  for (QChar c : text) Key(field, c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown), QString(c));
  Key(field, Qt::Key_Backspace);
  QApplication::processEvents();
}

// Opens a dialog with open (which returns once it closes), types the secret into each of its
// secret fields and cancels it. The number of fields typed into; -1 when no dialog came up.
int TypeInDialog(const QString& secret, const std::function<void()>& open) {
  int typed = -1;
  QElapsedTimer waited;
  waited.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
      if (waited.elapsed() > kActivationMilliseconds) QApplication::exit(3);
      return;
    }
    poll.stop();
    typed = 0;
    for (CDragDropEdit* field : dialog->findChildren<CDragDropEdit*>()) {
      if (!field->IsSecret()) continue;
      Type(*field, secret);
      ++typed;
    }
    dialog->reject();
  });
  poll.start(20);
  open();
  return typed;
}

// Sets the marker and says so on standard output.
void StartPart(QLineEdit& marker, const QString& name) {
  marker.setText(QStringLiteral("part:") + name);
  std::printf("part:%s\n", qPrintable(name));
}

int RunFields(QWidget& window, QLineEdit& marker, const QString& secret) {
  auto* plain = new QLineEdit(&window);
  plain->setEchoMode(QLineEdit::Password);
  auto* masked = new CDragDropEdit(&window);
  masked->SetDragDropMode(CDragDropEdit::kModeSecret);
  masked->setEchoMode(QLineEdit::Password);
  auto* shown = new CDragDropEdit(&window);
  shown->SetDragDropMode(CDragDropEdit::kModeSecret);
  shown->setEchoMode(QLineEdit::Normal);
  for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(masked), static_cast<QWidget*>(shown)})
    window.layout()->addWidget(w);
  window.show();
  QApplication::processEvents();

  const std::pair<const char*, QWidget*> fields[] = {{"plain", plain}, {"secret", masked}, {"shown", shown}};
  for (const auto& [name, field] : fields) {
    StartPart(marker, QLatin1String(name));
    Type(*field, secret);
  }
  const std::pair<const char*, std::function<void()>> dialogs[] = {
      {"text-entry", [] { Corvella_GetTextDlg(nullptr, "Passphrase:", "", '*'); }},
      {"password", [] { Corvella_GetPasswordDlg(nullptr, nullptr); }},
      {"new-password", [] { Corvella_SetPasswordDlg(nullptr, nullptr); }},
  };
  for (const auto& [name, open] : dialogs) {
    marker.setText(QStringLiteral("part:") + QLatin1String(name));
    const int typed = TypeInDialog(secret, open);
    if (typed < 0) return 3;
    std::printf("part:%s %d\n", name, typed);
  }
  return 0;
}

int RunBars(QWidget& window, QLineEdit& marker) {
  auto* busy = new CGradientProgressCtrl(&window);
  busy->ModifyStyle(0, CGradientProgressCtrl::kStyleBusy);
  auto* moving = new CGradientProgressCtrl(&window);
  window.layout()->addWidget(busy);
  window.layout()->addWidget(moving);
  window.show();
  QApplication::processEvents();

  StartPart(marker, QStringLiteral("busy"));
  for (int tick = 0; tick < 40; ++tick) {
    busy->StepIt();
    QApplication::processEvents();
  }
  StartPart(marker, QStringLiteral("moving"));
  for (int position = 10; position <= 50; position += 10) {
    moving->SetPos(position);
    QApplication::processEvents();
  }
  return 0;
}

// The dialogs mode: each message box of the library is closed once the bridge is up (or after
// the activation time at the latest, and then the run fails); the last one stays open until
// standard input closes.
bool g_closeBoxes = false;
bool g_holdBox = false;
bool g_boxWasInactive = false;

void CloseBoxesOnTheBus() {
  if (!g_closeBoxes) return;
  auto* timer = new QTimer(QCoreApplication::instance());
  auto* waited = new QElapsedTimer;
  waited->start();
  QObject::connect(timer, &QTimer::destroyed, [waited] { delete waited; });
  QObject::connect(timer, &QTimer::timeout, [timer, waited] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    const bool expired = waited->elapsed() > kActivationMilliseconds;
    if (!QAccessible::isActive() && !expired) return;
    g_boxWasInactive |= !QAccessible::isActive();
    timer->stop();
    if (!g_holdBox || g_boxWasInactive) {
      box->reject();
      return;
    }
    std::printf("open\n");
    std::fflush(stdout);
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, box);
    QObject::connect(input, &QSocketNotifier::activated, box, [box, input] {
      char buffer[64];
      if (read(STDIN_FILENO, buffer, sizeof buffer) > 0) return;
      input->setEnabled(false);
      box->reject();
    });
  });
  timer->start(20);
}
Q_COREAPP_STARTUP_FUNCTION(CloseBoxesOnTheBus)

int RunDialogs(int count) {
  g_closeBoxes = true;
  for (int i = 0; i < count; ++i) {
    g_holdBox = i == count - 1;
    Corvella_MessageDlg(nullptr, "Saved.", nullptr, nullptr, 0);
    if (g_boxWasInactive) return 2;
  }
  std::printf("closed\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A product without an application object of its own: the library makes them.
  if (argc == 3 && std::strcmp(argv[1], "dialogs") == 0) return RunDialogs(std::atoi(argv[2]));
  QApplication app(argc, argv);
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (!((mode == QLatin1String("fields") && argc == 4) || (mode == QLatin1String("bars") && argc == 3))) {
    std::fprintf(stderr, "usage: %s fields SECRET END_MARKER | bars END_MARKER | dialogs N\n", argv[0]);
    return 2;
  }
  const QString endMarker = QString::fromLocal8Bit(argv[argc - 1]);

  // The bridge connects to the bus on its own time; events before that would go nowhere.
  QElapsedTimer waited;
  waited.start();
  while (!QAccessible::isActive() && waited.elapsed() < kActivationMilliseconds)
    QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
  if (!QAccessible::isActive()) return 2;

  QWidget window;
  window.setWindowTitle(QStringLiteral("probe"));
  auto* layout = new QVBoxLayout(&window);
  auto* marker = new QLineEdit(&window);
  layout->addWidget(marker);
  const int code = mode == QLatin1String("fields") ? RunFields(window, *marker, QString::fromLocal8Bit(argv[2]))
                                                   : RunBars(window, *marker);
  if (code != 0) return code;
  marker->setText(endMarker);
  std::fflush(stdout);

  // Stay on the bus (answering the listener's questions) until the test has heard everything.
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[64];
    if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) QApplication::quit();
  });
  return QApplication::exec();
}

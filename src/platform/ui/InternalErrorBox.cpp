#include "InternalErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <cstdio>
#include <optional>

namespace {

constexpr const char* kCaption = "INTERNAL ERROR";

// Whether an application object made here could reach a display. Without one Qt would end
// the process, so the box is not attempted.
bool CanStartUserInterface() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void PrintInstead(const char* text) { std::fprintf(stderr, "%s: %s\n", kCaption, text); }

}  // namespace

void ShowInternalErrorBox(const char* text) {
  if (text == nullptr) text = "";
  // The application object keeps references to these for its whole life.
  static int argc = 1;
  static char name[] = "libcorvella";
  static char* argv[] = {name, nullptr};
  std::optional<QApplication> ownApplication;
  if (QCoreApplication::instance() == nullptr) {
    if (!CanStartUserInterface()) {
      PrintInstead(text);
      return;
    }
    ownApplication.emplace(argc, argv);
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr ||
      QThread::currentThread() != QCoreApplication::instance()->thread()) {
    PrintInstead(text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kCaption), QString::fromUtf8(text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

// Helper process of the password field tests: the X11 primary selection exists only on an X
// server, so this program runs there (DISPLAY set, xcb platform) and reports what a mouse
// selection in each kind of field put into it.
//
// Prints one line per field, "<mode> <echo> <selection text>", and exits 0; 2 without a
// clipboard that has a selection.
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <cstdio>

#include "CDragDropEdit.h"

#ifdef CORVELLA_SANITIZE
// On an X server Qt's platform code opens the session bus; libdbus keeps a buffer of its own
// until the process ends, which the leak checker would report as this program's.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
#endif

namespace {

void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

QString SelectedByMouse(int mode, QLineEdit::EchoMode echo) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(QStringLiteral("before"), QClipboard::Selection);
  CDragDropEdit edit;
  edit.SetDragDropMode(mode);
  edit.setEchoMode(echo);
  edit.setText(QStringLiteral("s3cret-pass"));
  edit.resize(240, 30);
  edit.show();
  QApplication::processEvents();
  // Press at the start, drag to the end and release: the selection a user makes to copy.
  Mouse(edit, QEvent::MouseButtonPress, QPoint(4, 15), Qt::LeftButton, Qt::LeftButton);
  Mouse(edit, QEvent::MouseMove, QPoint(236, 15), Qt::NoButton, Qt::LeftButton);
  Mouse(edit, QEvent::MouseButtonRelease, QPoint(236, 15), Qt::LeftButton, Qt::NoButton);
  QApplication::processEvents();
  int start = 0;
  int end = 0;
  edit.GetSel(start, end);
  const QString selected = start != end ? QStringLiteral("selected:") : QStringLiteral("unselected:");
  return selected + clipboard->text(QClipboard::Selection);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!QGuiApplication::clipboard()->supportsSelection()) return 2;
  for (int mode : {1, 2}) {
    for (QLineEdit::EchoMode echo : {QLineEdit::Normal, QLineEdit::Password}) {
      std::printf("%d %d %s\n", mode, static_cast<int>(echo), qPrintable(SelectedByMouse(mode, echo)));
    }
  }
  return 0;
}

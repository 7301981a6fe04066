// corvella-help: shows a page of a compiled HTML help file.
//
//   corvella-help FILE.chm                          the file's default page
//   corvella-help FILE.chm::/topic.htm              a page of the file
//   corvella-help FILE.chm::/partner.chm::/topic.htm
//                                                   the page from partner.chm beside FILE.chm
//                                                   when it holds it, else from FILE.chm
#include <QApplication>
#include <cstdio>

#include "CHelpViewerWindow.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: corvella-help FILE.chm[::/[PARTNER.chm::/]TOPIC.htm]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Checked before the application object, which needs a display, and again after it has taken
  // its own options (-platform ...) out of the list.
  if (argc < 2) return Usage();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("corvella-help"));
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() != 2) return Usage();
  CHelpViewerWindow window(arguments.at(1));
  window.show();
  return QApplication::exec();
}

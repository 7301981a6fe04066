// corvella-help: shows a page of a compiled HTML help file.
//
//   corvella-help FILE.chm                          the file's default page
//   corvella-help FILE.chm::/topic.htm              a page of the file
//   corvella-help FILE.chm::/partner.chm::/topic.htm
//                                                   the page from partner.chm beside FILE.chm
//                                                   when it holds it, else from FILE.chm
//
// The argument is taken as the bytes it was given (a file name need not be UTF-8) and never
// seen by Qt, so a file called like one of Qt's options (-reverse, -style) is still a file. Qt's
// own settings come from its environment variables (QT_QPA_PLATFORM ...).
#include <QApplication>
#include <QByteArray>
#include <cstdio>

#include "CHelpViewerWindow.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: corvella-help FILE.chm[::/[PARTNER.chm::/]TOPIC.htm]\n");
    return 2;
  }
  const QByteArray argument(argv[1]);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  QApplication::setApplicationName(QStringLiteral("corvella-help"));
  CHelpViewerWindow window(argument);
  window.show();
  return QApplication::exec();
}

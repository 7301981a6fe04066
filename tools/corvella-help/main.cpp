// corvella-help: shows a page of a compiled HTML help file.
//
//   corvella-help FILE.chm                          the file's default page
//   corvella-help FILE.chm::/topic.htm[#place]      a page of the file (at a place inside it)
//   corvella-help FILE.chm::/partner.chm::/topic.htm
//                                                   the page from partner.chm beside FILE.chm
//                                                   when it holds it, else from FILE.chm
//   corvella-help --help | --version
//
// The argument is taken as the bytes it was given (a file name need not be UTF-8) and never
// seen by Qt, so a file called like one of Qt's options (-reverse, -style) is still a file; a
// file called "--help" is given as "./--help". Qt's own settings come from its environment
// variables (QT_QPA_PLATFORM ...). Without a display the viewer says so in one line and ends
// with exit code 1, as it does when Qt cannot show a window at all.
#include <QApplication>
#include <QByteArray>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "CHelpViewerWindow.h"
#include "HelpArgument.h"
#include "ViewerTexts.h"
#include "corvella/Language.h"

namespace {

constexpr char kUsage[] =
    "usage: corvella-help FILE.chm[::/[PARTNER.chm::/]TOPIC.htm[#PLACE]]\n"
    "       corvella-help --help | --version\n";

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Qt's platform plugin decides by itself only when told which one to use; otherwise the desktop
// must name its display.
bool HasDisplay() { return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"); }

QtMessageHandler g_qtHandler = nullptr;
// Until the application is up, Qt's messages wait here: when the platform plugin cannot start,
// the viewer's one line is all that is said.
bool g_starting = true;
QStringList g_startMessages;

// Qt ends the process on a fatal message (a platform plugin that cannot start) with an abort and
// a core dump; the viewer ends with its one line instead.
void HandleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (g_starting)
      g_startMessages << qFormatLogMessage(type, context, message);
    else if (g_qtHandler != nullptr)
      g_qtHandler(type, context, message);
    return;
  }
  const QByteArray line = message.section(QLatin1Char('\n'), 0, 0).toLocal8Bit();
  std::fprintf(stderr, "corvella-help: cannot show a window: %s\n", line.constData());
  std::fflush(stderr);
  _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("corvella-help shows a page of a compiled HTML help file.\n\n", stdout);
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("corvella-help %s\n", CORVELLA_HELP_VERSION);
    return 0;
  }
  if (argc != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!HasDisplay()) {
    std::fputs("corvella-help: no display to show the help on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
    return 1;
  }
  const QByteArray argument(argv[1]);
  g_qtHandler = qInstallMessageHandler(&HandleQtMessage);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  QApplication::setApplicationName(QStringLiteral("corvella-help"));
  g_starting = false;
  for (const QString& message : std::as_const(g_startMessages))
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  g_startMessages.clear();
  // Qt's own texts (the print dialog, the page's context menu) in the viewer's language.
  const std::uint16_t language = ViewerLanguageFor(ParseHelpArgument(argument).file);
  QTranslator qtTexts;
  const QString code = QString::fromLatin1(static_cast<const char*>(LanguageCode(language))).toLower();
  if (qtTexts.load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  CHelpViewerWindow window(argument);
  window.show();
  return QApplication::exec();
}

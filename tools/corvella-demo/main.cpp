// corvella-demo: shows what libcorvella knows. A gallery opens every dialog of the library on a
// click, in the language chosen; the demo prints the library's strings in each of the six
// languages and its product table in the chosen language, shows them and the library's images
// in a window, and writes a picture of every tab and every image as PNG files. Without a
// window it also opens every dialog in every language and writes a picture of each.
//
//   corvella-demo [--out DIR] [--language CODE] [--no-window]
//   corvella-demo --open-help
//
// Without a display (or with --no-window, or on the offscreen platform) it writes the files
// and exits. With a display it shows the window, sized to the screen, until it is closed, and
// writes pictures only when --out names their folder. --open-help only opens the demo's help in
// the help viewer, as F1 does, and exits.
#include <corvella/Corvella.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DemoContent.h"
#include "DemoHelp.h"
#include "DemoMail.h"
#include "DemoWindow.h"
#include "Gallery.h"

namespace {

constexpr const char* kDefaultOutputFolder = "corvella-demo-output";
constexpr int kInitialWidth = 960;
constexpr int kInitialHeight = 640;

struct Options {
  QString outputFolder = QString::fromLatin1(kDefaultOutputFolder);
  bool outputGiven = false;
  std::uint16_t language = 0;
  bool languageGiven = false;
  bool noWindow = false;
  bool help = false;
  bool openHelp = false;
};

void PrintUsage(std::FILE* out) {
  std::fputs(
      "Usage: corvella-demo [--out DIR] [--language CODE] [--no-window]\n"
      "       corvella-demo --open-help\n"
      "  --out DIR         write the PNG files to DIR (without a window they are written\n"
      "                    anyway, by default to ./corvella-demo-output)\n"
      "  --language CODE   language of the product table: EN, DE, FR, ES, IT or NL\n"
      "                    (default: the language of the environment's locale)\n"
      "  --no-window       write the files and exit without showing the window\n"
      "  --open-help       open the demo's help in the help viewer and exit\n",
      out);
}

// The index of one of the six language codes, in either case.
bool ParseLanguage(const QString& code, std::uint16_t& index) {
  const QByteArray text = code.toLatin1();
  index = LanguageFromCode(text.constData());
  return Compare(LanguageCode(index), text.toUpper().constData()) == 0;
}

// Whether arguments[i] is the option name, as "NAME VALUE" (taking the next argument when there
// is one) or as "NAME=VALUE"; value gets what follows, empty when nothing does.
bool TakeValue(const QStringList& arguments, qsizetype& i, QLatin1String name, QString& value) {
  const QString& argument = arguments[i];
  if (argument == name) {
    value = i + 1 < arguments.size() ? arguments[++i] : QString();
    return true;
  }
  if (argument.startsWith(name) && argument.size() > name.size() && argument[name.size()] == u'=') {
    value = argument.mid(name.size() + 1);
    return true;
  }
  return false;
}

// Parses what QApplication left of the command line. Returns false after reporting a mistake.
bool ParseOptions(const QStringList& arguments, Options& options) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    QString value;
    if (TakeValue(arguments, i, QLatin1String("--out"), value)) {
      if (value.isEmpty()) {
        std::fputs("corvella-demo: --out needs a folder\n", stderr);
        return false;
      }
      options.outputFolder = value;
      options.outputGiven = true;
    } else if (TakeValue(arguments, i, QLatin1String("--language"), value)) {
      if (!ParseLanguage(value, options.language)) {
        std::fprintf(stderr, "corvella-demo: --language needs one of EN, DE, FR, ES, IT, NL (got \"%s\")\n",
                     value.toLocal8Bit().constData());
        return false;
      }
      options.languageGiven = true;
    } else if (argument == QLatin1String("--no-window")) {
      options.noWindow = true;
    } else if (argument == QLatin1String("--open-help")) {
      options.openHelp = true;
    } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
      options.help = true;
    } else {
      std::fprintf(stderr, "corvella-demo: unknown argument \"%s\"\n", argument.toLocal8Bit().constData());
      PrintUsage(stderr);
      return false;
    }
  }
  return true;
}

bool WantsNoWindow(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--no-window") == 0) return true;
  return false;
}

bool SavePng(const QImage& image, const QDir& folder, const QString& stem, int& written) {
  const QString path = folder.absoluteFilePath(stem + QLatin1String(".png"));
  if (!image.save(path, "PNG")) {
    std::fprintf(stderr, "corvella-demo: cannot write %s\n", path.toLocal8Bit().constData());
    return false;
  }
  std::printf("wrote %s\n", path.toLocal8Bit().constData());
  ++written;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The platform has to be chosen before QApplication exists.
  const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (WantsNoWindow(argc, argv) || noDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Started as the demo's own mail opener by the diagnostics dialog's Send.
  if (argc > 1 && std::strcmp(argv[1], kMailHandOffOption) == 0)
    return ShowMailHandOff(QApplication::arguments().mid(2));
  UseDemoHelpViewer();
  UseDemoMailOpener();

  Options options;
  if (!ParseOptions(QApplication::arguments(), options)) return 2;
  if (options.help) {
    PrintUsage(stdout);
    return 0;
  }
  if (options.openHelp) {
    OpenDemoHelp(nullptr);
    return 0;
  }
  const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
  const bool showWindow = !options.noWindow && !offscreen;
  // On a desktop, files appear in the working folder only when asked for.
  const bool writePictures = !showWindow || options.outputGiven;

  const std::uint16_t threadLanguage = GetCurrentLanguage();
  std::printf("Thread language: %s (index %u)\n\n", static_cast<const char*>(LanguageCode(threadLanguage)),
              static_cast<unsigned>(threadLanguage));

  std::vector<LanguageStrings> languages;
  std::string error;
  if (!CollectAllLanguages(languages, error)) {
    std::fprintf(stderr, "corvella-demo: %s\n", error.c_str());
    return 1;
  }
  for (const LanguageStrings& language : languages) PrintLanguage(language, stdout);
  std::printf("Thread language restored to %s\n\n", static_cast<const char*>(LanguageCode(GetCurrentLanguage())));

  ProductTable products;
  if (!CollectProducts(options.languageGiven ? options.language : threadLanguage, products, error)) {
    std::fprintf(stderr, "corvella-demo: %s\n", error.c_str());
    return 1;
  }
  PrintProducts(products, stdout);

  ImageSet images;
  if (!images.Load(error)) {
    std::fprintf(stderr, "corvella-demo: %s\n", error.c_str());
    return 1;
  }
  const CStr maker = Corvella_LoadString(2);
  if (maker.IsEmpty()) {
    std::fputs("corvella-demo: string 2 (maker) is missing\n", stderr);
    return 1;
  }

  const QDir folder(options.outputFolder);
  if (writePictures && !QDir().mkpath(folder.absolutePath())) {
    std::fprintf(stderr, "corvella-demo: cannot create the folder %s\n",
                 folder.absolutePath().toLocal8Bit().constData());
    return 1;
  }

  DemoWindow window(QString::fromUtf8(static_cast<const char*>(maker)) + QLatin1String(" demo"), languages, products,
                    images);
  // The window is laid out and measured before it appears, so that it opens once, at the size
  // it keeps: pages are laid out only when shown, and the pictures are taken at the full size,
  // whatever the screen, so that no text is cut in them.
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.resize(kInitialWidth, kInitialHeight);
  window.show();
  QApplication::processEvents();
  window.FitContents();

  int written = 0;
  if (writePictures) {
    for (int i = 0; i < window.TabCount(); ++i)
      if (!SavePng(window.GrabTab(i).toImage(), folder, window.TabFileStem(i), written)) return 1;
    for (const DemoImage* image : images.All())
      if (!SavePng(*image->image, folder, image->fileStem, written)) return 1;
  }

  if (!showWindow) {
    if (!RenderGallery(folder, written)) return 1;
    const char* reason = options.noWindow ? "--no-window was given"
                         : noDisplay      ? "no display, ran on the offscreen platform"
                                          : "the offscreen platform was chosen";
    std::printf("\nNo window shown (%s); wrote %d files to %s\n", reason, written,
                folder.absolutePath().toLocal8Bit().constData());
    return 0;
  }
  window.hide();
  window.setAttribute(Qt::WA_DontShowOnScreen, false);
  window.ShowTab(0);
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr)
    window.setGeometry(DemoWindow::OpeningGeometry(window.size(), screen->availableGeometry()));
  if (writePictures)
    std::printf("\nWrote %d files to %s\n", written, folder.absolutePath().toLocal8Bit().constData());
  window.show();
  std::printf("Showing the window at %dx%d until it is closed\n", window.width(), window.height());
  std::fflush(stdout);
  return QApplication::exec();
}

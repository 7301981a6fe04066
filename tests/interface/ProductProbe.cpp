// Helper program of the interface tests: a product that loads libcorvella.so from wherever
// the dynamic loader finds it, so that a test can give the library a folder of its own.
//
//   product-probe ids ID...   prints, for each ID ("-" stands for null), one line with the
//                             effective ID, the version of ID, its configuration path and its
//                             working folder, fields separated by '|', bytes below 0x20 as \xHH
//   product-probe entry       calls DLLEntry(null) with no application object in place and
//                             prints the name of the application object the library made,
//                             what it showed and the thread's language afterwards
//
// The first line is always "module DIR", the folder the library was loaded from.
#include <corvella/Corvella.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string Escaped(const CStr& text) {
  std::string out;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x20 || byte == '|' || byte == '\\') {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      out += code;
    } else {
      out += *p;
    }
  }
  return out;
}

// Runs when the library makes its own application object: closes each modal box it sees and
// reports it with the name the application goes by, so the probe never waits for a user.
void CloseBoxesOfTheLibrary() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    // The desktop groups windows by the class and name the application's name gives them.
    std::printf("application %s\n", QCoreApplication::applicationName().toUtf8().constData());
    std::printf("box %s|%s\n", box->windowTitle().toUtf8().constData(), box->text().toUtf8().constData());
    box->reject();
  });
  timer->start(20);
}
Q_COREAPP_STARTUP_FUNCTION(CloseBoxesOfTheLibrary)

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::printf("module %s\n", static_cast<const char*>(GetModuleDir()));
  if (std::strcmp(argv[1], "ids") == 0) {
    for (int i = 2; i < argc; ++i) {
      const char* id = std::strcmp(argv[i], "-") == 0 ? nullptr : argv[i];
      std::printf("%s|%s|%s|%s\n", Escaped(Corvella_GetProductID(id)).c_str(),
                  Escaped(Corvella_GetProductVersion(id)).c_str(), Escaped(Corvella_GetProductConfigPath(id)).c_str(),
                  Escaped(Corvella_GetProductWorkingDir(id)).c_str());
    }
    return 0;
  }
  if (std::strcmp(argv[1], "entry") == 0) {
    const int result = DLLEntry(nullptr);
    std::printf("result %d\nlanguage %s\napplication %s\n", result,
                static_cast<const char*>(LanguageCode(GetCurrentLanguage())),
                QCoreApplication::instance() != nullptr ? "left" : "gone");
    return 0;
  }
  return 2;
}

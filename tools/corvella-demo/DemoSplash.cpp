/*
 * Builds the splash picture by putting a line in the thread's language into an SVG text, turns it
 * into a bitmap through the library and shows it for a given time. A local event loop does the
 * waiting, so the call returns only after the splash is hidden, while events are still handled.
 */
#include "DemoSplash.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "corvella/Corvella.h"

namespace {

constexpr std::uint16_t kLanguageCount = 6;

// Indexed by language, so the order must match the library's language indexes, with English first
// as the fallback. The line goes into the SVG unescaped and must therefore contain no '<' or '&'.
const char* const kStarting[] = {"Starting…",      "Wird gestartet…", "Démarrage…",
                                 "Iniciando…",     "Avvio in corso…", "Bezig met starten…"};

// %1: the line in the thread's language.
constexpr char kPicture[] = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="400" height="240" viewBox="0 0 400 240">
  <defs>
    <linearGradient id="bg" x1="0" y1="0" x2="400" y2="240" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#163A5E"/>
      <stop offset="1" stop-color="#07131F"/>
    </linearGradient>
    <linearGradient id="bar" x1="0" y1="0" x2="400" y2="0" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#1FA5A0"/>
      <stop offset="0.5" stop-color="#4FD8C9"/>
      <stop offset="1" stop-color="#F5B335"/>
    </linearGradient>
  </defs>
  <rect width="400" height="240" fill="url(#bg)"/>
  <rect width="400" height="5" fill="url(#bar)"/>
  <path d="M200 44 L228 56 V82 C228 102 214 114 200 120 C186 114 172 102 172 82 V56 Z"
        fill="#1FA5A0" stroke="#4FD8C9" stroke-width="2"/>
  <text x="200" y="162" text-anchor="middle" font-family="sans-serif" font-size="26" fill="#FFFFFF">Corvella Demo</text>
  <text x="200" y="196" text-anchor="middle" font-family="sans-serif" font-size="14" fill="#C8C8C8">%1</text>
  <rect y="236" width="400" height="4" fill="url(#bar)"/>
</svg>
)svg";

struct BitmapRelease {
  void operator()(CorvellaBitmap* bitmap) const { Corvella_DeleteBitmap(bitmap); }
};

}  // namespace

QByteArray DemoSplashPicture() {
  // An index outside the table, such as 6, falls back to 0.
  const std::uint16_t language = GetCurrentLanguage() < kLanguageCount ? GetCurrentLanguage() : 0;
  return QString::fromUtf8(kPicture).arg(QString::fromUtf8(kStarting[language])).toUtf8();
}

void ShowDemoSplash(HWND owner, int milliseconds) {
  const QByteArray picture = DemoSplashPicture();
  // Declared before the splash, so it is destroyed after it and the splash never outlives its
  // bitmap.
  const std::unique_ptr<CorvellaBitmap, BitmapRelease> bitmap(
      Corvella_LoadBitmapFromData(picture.constData(), static_cast<std::size_t>(picture.size())));
  CCorvella_SplashScreen splash(bitmap.get(), owner);
  splash.Show();
  QEventLoop loop;
  // The timer is tied to loop, so it cannot fire into a loop that is already gone.
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
  splash.Hide();
}

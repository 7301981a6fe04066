#include "DialogMetrics.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "corvella/SystemInfo.h"
#include "foundation/ExportGuard.h"

namespace {

constexpr int kStandardDpi = 96;
// Pixels per dialog unit of the standard dialog font at 96 dpi, as 6/4 and 13/8.
constexpr long kStandardCellX = 6;
constexpr long kStandardCellY = 13;

// a * b / c rounded to the nearest integer, as dialog units are mapped to pixels.
long MulDivRounded(long a, long b, long c) {
  if (c == 0) return 0;
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  return static_cast<long>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// Extent measured when a window has no client area yet: large enough that rounding one mapped
// pixel does not show in the percentage.
constexpr long kReferenceExtent = 1000;

int Ratio(int client, long windowUnit, long standardUnit, long standardCell, long dluPerCell, long percentBase) {
  if (standardUnit <= 0 || windowUnit <= 0) return 100;
  const long extent = client > 0 ? client : kReferenceExtent;
  // The window's pixels per dialog unit are standardCell/dluPerCell scaled by window/standard.
  const long mapped = MulDivRounded(extent, standardCell * windowUnit, dluPerCell * standardUnit);
  // One division, so that the percentage is not truncated twice.
  return static_cast<int>(static_cast<long long>(mapped) * 100 * 100 / (static_cast<long long>(extent) * percentBase));
}

QScreen* ScreenOf(QWidget* window) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  if (window != nullptr && window->screen() != nullptr) return window->screen();
  return QGuiApplication::primaryScreen();
}

int LogicalDpi(bool horizontal) {
  QScreen* screen = ScreenOf(nullptr);
  if (screen == nullptr) return kStandardDpi;
  const qreal dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
  return dpi > 0 ? static_cast<int>(dpi + 0.5) : kStandardDpi;
}

// The average width of the latin letters and the line height of font, in pixels at dpi.
DialogBaseUnits BaseUnits(const QFont& font, int dpi) {
  QFont scaled = font;
  if (font.pointSizeF() > 0) scaled.setPixelSize(std::max(1, static_cast<int>(font.pointSizeF() * dpi / 72.0 + 0.5)));
  const QFontMetrics metrics(scaled);
  const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  DialogBaseUnits units;
  units.x = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
  units.y = metrics.height();
  return units;
}

int PixelRatio(QWidget* window, bool horizontal) {
  QScreen* screen = ScreenOf(window);
  if (screen == nullptr) return 100;
  const int dpi = LogicalDpi(horizontal);
  const QFont standardFont = QApplication::font();
  const QFont windowFont = window != nullptr ? window->font() : standardFont;
  const DialogBaseUnits standard = BaseUnits(standardFont, kStandardDpi);
  const DialogBaseUnits own = BaseUnits(windowFont, dpi);
  const QRect client = window != nullptr ? window->rect() : QRect();
  return horizontal ? DialogPixelRatioX(client.width(), own, standard) : DialogPixelRatioY(client.height(), own, standard);
}

}  // namespace

DialogBaseUnits WindowBaseUnits(QWidget* window) {
  return BaseUnits(window != nullptr ? window->font() : QApplication::font(), LogicalDpi(true));
}

int DialogUnitsToPixelsX(int x, DialogBaseUnits units) { return static_cast<int>(MulDivRounded(x, units.x, 4)); }
int DialogUnitsToPixelsY(int y, DialogBaseUnits units) { return static_cast<int>(MulDivRounded(y, units.y, 8)); }

int DialogPixelRatioX(int clientX, DialogBaseUnits window, DialogBaseUnits standard) {
  return Ratio(clientX, window.x, standard.x, kStandardCellX, 4, 150);
}

int DialogPixelRatioY(int clientY, DialogBaseUnits window, DialogBaseUnits standard) {
  return Ratio(clientY, window.y, standard.y, kStandardCellY, 8, 162);
}

int GetScreenLogicalDpiX() {
  return CallGuarded(kStandardDpi, [] { return LogicalDpi(true); });
}

int GetScreenLogicalDpiY() {
  return CallGuarded(kStandardDpi, [] { return LogicalDpi(false); });
}

int IsWindowsFontSettingDefault() {
  return CallGuarded(1, [] { return LogicalDpi(true) == kStandardDpi ? 1 : 0; });
}

int GetDialogPixelRatioX(HWND window) {
  return CallGuarded(100, [window] { return PixelRatio(window, true); });
}

int GetDialogPixelRatioY(HWND window) {
  return CallGuarded(100, [window] { return PixelRatio(window, false); });
}

/*
 * Picks text colours by measured contrast: ReadableTextColor compares the least contrast of its
 * candidates over the background colours, which rests on ContrastRatio and in turn on
 * RelativeLuminance. GradientColorAt computes the colour at one point of a gradient and is
 * independent of them.
 */
#include "TextContrast.h"

#include <algorithm>
#include <cmath>

namespace {

double LinearChannel(double value) {
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(const QColor& color) {
  const QColor rgb = color.toRgb();
  return 0.2126 * LinearChannel(rgb.redF()) + 0.7152 * LinearChannel(rgb.greenF()) +
         0.0722 * LinearChannel(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  // Adding 0.05 keeps the divisor above zero for black; black on white gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double LeastContrast(const QColor& text, const QList<QColor>& under) {
  double least = 21.0;
  for (const QColor& color : under) least = std::min(least, ContrastRatio(text, color));
  return least;
}

QColor ReadableTextColor(const QColor& preferred, const QList<QColor>& under) {
  if (preferred.isValid() && LeastContrast(preferred, under) >= kReadableContrast) return preferred;
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  return LeastContrast(black, under) >= LeastContrast(white, under) ? black : white;
}

QColor GradientColorAt(const QList<QColor>& colors, double t) {
  if (colors.isEmpty()) return QColor(Qt::black);
  if (colors.size() == 1) return colors.front();
  const int last = static_cast<int>(colors.size()) - 1;
  const double at = std::clamp(t, 0.0, 1.0) * last;
  // Capped at last - 1 so that index + 1 exists at t = 1, where share becomes 1. With three
  // colours, t = 0.75 gives at 1.5, index 1 and share 0.5.
  const int index = std::min(static_cast<int>(at), last - 1);
  const double share = at - index;
  const QColor from = colors[index].toRgb();
  const QColor to = colors[index + 1].toRgb();
  auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

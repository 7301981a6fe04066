/*
 * Picks a fixed width for a word-wrapped label, so that short texts stay compact and long ones get
 * lines of moderate length. FitWrappedText holds the longest unwrapped line between a minimum and
 * a maximum, then has WidestWrappedLine lay out the text at that width. If a piece that cannot
 * break still sticks out, the label grows to fit it, up to a share of the screen.
 */
#include "WrappedText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTextLayout>
#include <cmath>

namespace {

constexpr int kMinimumCharacters = 30;
constexpr int kMaximumCharacters = 60;
// Share of the screen's width a text may take before it wraps, and at most for a line that
// cannot break.
constexpr int kTextShareNumerator = 2;
constexpr int kTextShareDenominator = 3;
constexpr int kUnbreakableShareNumerator = 9;
constexpr int kUnbreakableShareDenominator = 10;

}  // namespace

int WidestWrappedLine(const QString& text, const QFont& font, int width) {
  QString lines = text;
  // QTextLayout does not start a new line at '\n', but it does at a line separator.
  lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(lines, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  int widest = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    // naturalTextWidth can exceed the width set above when a word is too long to break, which is
    // what the caller looks for. Fractions are rounded up so that nothing is cut off.
    widest = qMax(widest, static_cast<int>(std::ceil(line.naturalTextWidth())));
  }
  layout.endLayout();
  return widest;
}

void FitWrappedText(QWidget* control) {
  auto* label = qobject_cast<QLabel*>(control);
  if (label == nullptr || !label->wordWrap()) return;
  const QFontMetrics metrics(label->font());
  const QScreen* screen = label->screen() != nullptr ? label->screen() : QGuiApplication::primaryScreen();
  const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 0;

  int maximum = metrics.averageCharWidth() * kMaximumCharacters;
  if (screenWidth > 0) maximum = qMin(maximum, screenWidth * kTextShareNumerator / kTextShareDenominator);
  // The minimum must not pass the maximum, as qBound requires. With an average character of 7
  // pixels the limits are 210 and 420; a screen 600 wide lowers the maximum to 400.
  const int minimum = qMin(metrics.averageCharWidth() * kMinimumCharacters, maximum);

  const QString text = label->text();
  int longestLine = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    longestLine = qMax(longestLine, metrics.horizontalAdvance(line));
  // The extra pixel leaves a little room, so that a line that just fits is not wrapped.
  int width = qBound(minimum, longestLine + 1, maximum);

  // Lines break only where the text allows it: a long path or address may not fit the width.
  const int widest = WidestWrappedLine(text, label->font(), width);
  if (widest > width) {
    width = widest;
    if (screenWidth > 0) width = qMin(width, screenWidth * kUnbreakableShareNumerator / kUnbreakableShareDenominator);
  }
  // The width so far is for the text alone, so the label's margins are added to it.
  label->setFixedWidth(width + label->contentsMargins().left() + label->contentsMargins().right());
}

#include "CGradientProgressCtrl.h"

#include <QAccessible>
#include <QDynamicPropertyChangeEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <vector>

#include "CGradientProgressAccessible.h"
#include "PixelFrame.h"
#include "TextContrast.h"
#include "framework/CDlgItem.h"

namespace {

// Width of the halo around the percentage's glyphs, and the contrast below which a glyph gets
// one: the readable ratio with room for the softened edges of small glyphs.
constexpr double kHaloWidth = 2.5;
constexpr double kHaloBelowContrast = kReadableContrast * 1.15;

}  // namespace

namespace {

constexpr const char* kStyleProperty = "style";

}  // namespace

CGradientProgressCtrl::CGradientProgressCtrl(QWidget* parent) : QProgressBar(parent) {
  static const bool accessibleInstalled = (QAccessible::installFactory(&CGradientProgressAccessible::Create), true);
  (void)accessibleInstalled;
  // QProgressBar starts below its range ("reset"); the standard control starts at 0.
  setValue(0);
  // Position changes made through QProgressBar's interface (the framework's step-it) move the
  // busy block as StepIt does; the members below move it themselves.
  connect(this, &QProgressBar::valueChanged, this, [this] {
    if (!m_steppingItself && IsBusy()) AdvanceBusy();
  });
}

void CGradientProgressCtrl::SetRange(int lower, int upper) {
  upper = std::max(lower, upper);
  const int position = GetPos();
  m_steppingItself = true;
  setRange(lower, upper);
  if (IsBusy())
    m_heldPosition = std::clamp(position, lower, upper);
  else
    setValue(std::clamp(position, lower, upper));
  m_steppingItself = false;
  update();
}

void CGradientProgressCtrl::GetRange(int& lower, int& upper) const {
  lower = minimum();
  upper = maximum();
}

int CGradientProgressCtrl::SetPos(int position) {
  const int previous = GetPos();
  if (IsBusy()) {
    m_heldPosition = std::clamp(position, minimum(), maximum());
    return previous;
  }
  m_steppingItself = true;
  setValue(std::clamp(position, minimum(), maximum()));
  m_steppingItself = false;
  return previous;
}

int CGradientProgressCtrl::GetPos() const {
  if (IsBusy()) return m_heldPosition;
  // After QProgressBar::reset the value lies below the range; it reads as the lower bound.
  return std::clamp(value(), minimum(), maximum());
}

int CGradientProgressCtrl::SetStep(int step) {
  const int previous = GetStep();
  setProperty(kProgressStepProperty, step);
  return previous;
}

int CGradientProgressCtrl::GetStep() const { return ProgressStepOf(this); }

int CGradientProgressCtrl::StepIt() {
  const int previous = GetPos();
  if (IsBusy()) {
    m_heldPosition = NextProgressPosition(previous, GetStep(), minimum(), maximum());
    AdvanceBusy();
    return previous;
  }
  m_steppingItself = true;
  setValue(NextProgressPosition(previous, GetStep(), minimum(), maximum()));
  m_steppingItself = false;
  if (IsBusy()) AdvanceBusy();
  return previous;
}

bool CGradientProgressCtrl::SetColors(const QList<QColor>& colors) {
  if (colors.isEmpty()) return false;
  m_colors = colors;
  update();
  return true;
}

QList<QColor> CGradientProgressCtrl::GetColors() const {
  if (!m_colors.isEmpty()) return m_colors;
  return {GetFirstColor(), GetSecondColor()};
}

QColor CGradientProgressCtrl::GetFirstColor() const {
  return palette().color(QPalette::Active, QPalette::Highlight);
}

QColor CGradientProgressCtrl::GetSecondColor() const {
  return SecondColorFrom(GetFirstColor());
}

QColor CGradientProgressCtrl::SetBkColor(const QColor& color) {
  const QColor previous = GetBkColor();
  m_background = color;
  update();
  return previous;
}

QColor CGradientProgressCtrl::GetBkColor() const {
  return m_background.isValid() ? m_background : palette().color(QPalette::Button);
}

void CGradientProgressCtrl::SetTextColors(const QColor& onBar, const QColor& offBar) {
  m_textOnBar = onBar;
  m_textOffBar = offBar;
  update();
}

unsigned CGradientProgressCtrl::GetStyle() const {
  return property(kStyleProperty).toUInt();
}

bool CGradientProgressCtrl::ModifyStyle(unsigned remove, unsigned add) {
  const unsigned style = GetStyle();
  const unsigned changed = (style & ~remove) | add;
  if (changed == style) return false;
  setProperty(kStyleProperty, changed);
  return true;
}

bool CGradientProgressCtrl::IsBusy() const {
  return (GetStyle() & kStyleBusy) == kStyleBusy;
}

QString CGradientProgressCtrl::text() const {
  const unsigned style = GetStyle();
  if (IsBusy()) return QString();
  if (style & kStylePercent) return QString::number(PercentOf(GetPos(), minimum(), maximum())) + QLatin1Char('%');
  if (style & kStylePosition) return QString::number(GetPos());
  return QString();
}

QColor CGradientProgressCtrl::SecondColorFrom(const QColor& first) {
  const int red = first.red();
  const int green = first.green();
  const int blue = first.blue();
  const int base = 240 - std::max({red, green, blue}) / 2;
  return QColor(std::min(255, base + red / 2), std::min(255, base + green / 2), std::min(255, base + blue / 2));
}

int CGradientProgressCtrl::PercentOf(int position, int lower, int upper) {
  if (upper <= lower) return 0;
  const std::int64_t span = std::int64_t{upper} - lower;
  const std::int64_t covered = std::clamp<std::int64_t>(std::int64_t{position} - lower, 0, span);
  return static_cast<int>(covered * 100 / span);
}

bool CGradientProgressCtrl::event(QEvent* event) {
  if (event->type() == QEvent::DynamicPropertyChange &&
      static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kStyleProperty) {
    // Every switch into the busy look starts the block at the beginning of the bar.
    if (!IsBusy()) m_busyOffset = -kBusyBlock;
    const bool busy = IsBusy();
    if (busy != m_wasBusy) {
      // Into the busy look the position is held aside; out of it, it shows again.
      m_wasBusy = busy;
      if (busy) {
        m_heldPosition = std::clamp(value(), minimum(), maximum());
      } else {
        m_steppingItself = true;
        setValue(m_heldPosition);
        m_steppingItself = false;
      }
      QAccessibleStateChangeEvent changed(this, [] {
        QAccessible::State state;
        state.checkStateMixed = true;
        return state;
      }());
      QAccessible::updateAccessibility(&changed);
    }
    update();
  }
  return QProgressBar::event(event);
}

QRect CGradientProgressCtrl::BarRect() const {
  return rect().adjusted(1, 1, -1, -1);
}

int CGradientProgressCtrl::BarLength(const QRect& bar) const {
  return orientation() == Qt::Horizontal ? bar.width() : bar.height();
}

void CGradientProgressCtrl::AdvanceBusy() {
  const int length = BarLength(BarRect());
  m_busyOffset += std::max(1, std::abs(GetStep()));
  if (m_busyOffset >= length) m_busyOffset = -kBusyBlock;
  update();
}

namespace {

// The part of bar that runs from its start (left, or bottom when vertical) over length pixels,
// beginning offset pixels in.
QRect Section(const QRect& bar, Qt::Orientation orientation, int offset, int length) {
  if (orientation == Qt::Horizontal) return QRect(bar.left() + offset, bar.top(), length, bar.height()) & bar;
  return QRect(bar.left(), bar.bottom() + 1 - offset - length, bar.width(), length) & bar;
}

// A gradient through colours from the start of a section of the given length to its end.
QBrush GradientBrush(const QList<QColor>& colors, const QRect& bar, Qt::Orientation orientation, int offset,
                     int length) {
  if (colors.size() == 1) return QBrush(colors.front());
  QLinearGradient gradient;
  if (orientation == Qt::Horizontal) {
    gradient.setStart(bar.left() + offset, 0);
    gradient.setFinalStop(bar.left() + offset + length, 0);
  } else {
    gradient.setStart(0, bar.bottom() + 1 - offset);
    gradient.setFinalStop(0, bar.bottom() + 1 - offset - length);
  }
  const int last = static_cast<int>(colors.size()) - 1;
  for (int i = 0; i <= last; ++i) gradient.setColorAt(static_cast<double>(i) / last, colors[i]);
  return QBrush(gradient);
}

}  // namespace

void CGradientProgressCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect bar = BarRect();
  if (!bar.isEmpty()) {
    painter.fillRect(bar, GetBkColor());
    if (IsBusy()) {
      PaintBusy(painter, bar);
    } else {
      const std::int64_t span = std::int64_t{maximum()} - minimum();
      const int filled =
          span > 0 ? static_cast<int>((std::int64_t{GetPos()} - minimum()) * BarLength(bar) / span) : 0;
      PaintFill(painter, bar, filled);
      PaintText(painter, bar, filled);
    }
  }
  // Last, so that a fill rounded outwards at a fractional pixel ratio cannot cover it.
  DrawPixelFrame(painter, rect(), palette().color(QPalette::Mid));
}

void CGradientProgressCtrl::PaintFill(QPainter& painter, const QRect& bar, int filled) const {
  if (filled <= 0) return;
  painter.fillRect(Section(bar, orientation(), 0, filled), GradientBrush(GetColors(), bar, orientation(), 0, filled));
}

void CGradientProgressCtrl::PaintBusy(QPainter& painter, const QRect& bar) const {
  const QBrush brush = GradientBrush(GetColors(), bar, orientation(), m_busyOffset, kBusyBlock);
  // The block is a row of chunks with a gap between them, the gradient running across all.
  constexpr int kGap = 2;
  for (int chunk = 0; chunk < kBusyBlock; chunk += kBusyChunk) {
    const QRect section = Section(bar, orientation(), m_busyOffset + chunk, kBusyChunk - kGap);
    if (!section.isEmpty()) painter.fillRect(section, brush);
  }
}

void CGradientProgressCtrl::PaintText(QPainter& painter, const QRect& bar, int filled) const {
  const QString label = text();
  if (label.isEmpty()) return;
  int angle = 0;
  if (orientation() == Qt::Vertical) {
    const unsigned turn = GetStyle() & (kStyleTurn90 | kStyleTurn270);
    if (turn == kStyleTurn90) angle = -90;
    if (turn == kStyleTurn270) angle = 90;
    if (turn == (kStyleTurn90 | kStyleTurn270)) angle = 180;
  }
  const QRectF box = QRectF(bar);
  const bool across = angle == 90 || angle == -90;
  const QSizeF size = across ? box.size().transposed() : box.size();
  const QRectF textBox(-size.width() / 2, -size.height() / 2, size.width(), size.height());
  const QRegion onBar(filled > 0 ? Section(bar, orientation(), 0, filled) : QRect());
  const QColor onBarColor = m_textOnBar.isValid() ? m_textOnBar : palette().color(QPalette::HighlightedText);
  const QColor offBarColor = ReadableTextColor(
      m_textOffBar.isValid() ? m_textOffBar : palette().color(QPalette::ButtonText), {GetBkColor()});
  // The text is drawn once per clip, so that a letter crossing the end of the fill changes
  // colour where the bar ends. A halo of the opposite colour keeps a glyph readable where
  // neither black nor white reads well enough against everything under it.
  const QFontMetricsF metrics(font());
  QPainterPath glyphs;
  glyphs.addText(QPointF(-metrics.horizontalAdvance(label) / 2, metrics.ascent() - metrics.height() / 2), font(), label);
  auto draw = [&](const QRegion& clip, const QColor& color, bool halo) {
    if (clip.isEmpty()) return;
    painter.save();
    painter.setClipRegion(clip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(box.center());
    painter.rotate(angle);
    if (halo) {
      const QColor haloColor = RelativeLuminance(color) < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
      painter.strokePath(glyphs, QPen(haloColor, kHaloWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    painter.fillPath(glyphs, color);
    painter.restore();
  };
  // Over the fill each glyph gets its own colour, readable against the part of the gradient
  // under it: one colour for the whole text cannot read over both a dark and a light end.
  const int length = BarLength(bar);
  const bool alongBar = orientation() == Qt::Horizontal || across;
  const double extent = alongBar ? metrics.horizontalAdvance(label) : metrics.height();
  const double textStart = (length - extent) / 2;
  std::vector<int> cuts;
  if (alongBar) {
    for (int i = 1; i < label.size(); ++i) {
      const double at = textStart + metrics.horizontalAdvance(label.left(i));
      // Reading downwards the text runs from the top, the bar from the bottom.
      cuts.push_back(static_cast<int>(std::lround(angle == 90 ? length - at : at)));
    }
    std::sort(cuts.begin(), cuts.end());
  }
  cuts.push_back(length);
  const QList<QColor> colors = GetColors();
  const int sampleFrom = static_cast<int>(std::floor(textStart));
  const int sampleTo = std::min(filled, static_cast<int>(std::ceil(textStart + extent)));
  auto underText = [&](int from, int to) {
    QList<QColor> under;
    for (int p = std::max(from, sampleFrom); p < std::min(to, sampleTo); ++p)
      under.append(GradientColorAt(colors, (p + 0.5) / filled));
    return under;
  };
  std::vector<QColor> pieceColors;
  bool needsHalo = false;
  int from = 0;
  for (const int to : cuts) {
    const QList<QColor> under = underText(from, to);
    pieceColors.push_back(ReadableTextColor(onBarColor, under));
    needsHalo |= LeastContrast(pieceColors.back(), under) < kHaloBelowContrast;
    from = to;
  }
  if (needsHalo) {
    // A glyph lies where the gradient turns from dark to light: the whole text over the fill
    // takes one colour and a halo, so that no glyph's halo ends at its neighbour's edge.
    draw(onBar, ReadableTextColor(onBarColor, underText(0, length)), true);
  } else {
    from = 0;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      draw(onBar.intersected(Section(bar, orientation(), from, cuts[i] - from)), pieceColors[i], false);
      from = cuts[i];
    }
  }
  draw(QRegion(bar).subtracted(onBar), offBarColor, LeastContrast(offBarColor, {GetBkColor()}) < kHaloBelowContrast);
}

#include "CGradientProgressCtrl.h"

#include <QAccessible>
#include <QDynamicPropertyChangeEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "CGradientProgressAccessible.h"
#include "platform/ui/CDlgItem.h"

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
  painter.setPen(palette().color(QPalette::Mid));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const QRect bar = BarRect();
  if (bar.isEmpty()) return;
  painter.fillRect(bar, GetBkColor());
  if (IsBusy()) {
    PaintBusy(painter, bar);
    return;
  }
  const std::int64_t span = std::int64_t{maximum()} - minimum();
  const int filled =
      span > 0 ? static_cast<int>((std::int64_t{GetPos()} - minimum()) * BarLength(bar) / span) : 0;
  PaintFill(painter, bar, filled);
  PaintText(painter, bar, filled);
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
  const QColor offBarColor = m_textOffBar.isValid() ? m_textOffBar : palette().color(QPalette::ButtonText);
  // The same text twice, each clipped to its side of the split, so that a letter crossing it
  // changes colour where the bar ends.
  auto draw = [&](const QRegion& clip, const QColor& color) {
    if (clip.isEmpty()) return;
    painter.save();
    painter.setClipRegion(clip);
    painter.setPen(color);
    painter.setFont(font());
    painter.translate(box.center());
    painter.rotate(angle);
    painter.drawText(textBox, Qt::AlignCenter, label);
    painter.restore();
  };
  draw(onBar, onBarColor);
  draw(QRegion(bar).subtracted(onBar), offBarColor);
}

/*
 * Paints a push button by itself from optional colours, falling back to the palette where none is
 * set. The setters store state and ask for a repaint; paintEvent then gets face, frame and text
 * colour from FaceFor, FrameFor and TextFor, which go through Resolve. ContentSize feeds both the
 * size hints and the painting, so layout and drawing measure the content alike. Icon and bitmap
 * are kept as images of the button's own, and m_hovering follows the enter, leave and enable
 * events.
 */
#include "CButtonEx.h"

#include <QCursor>
#include <QEnterEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <memory>
#include <utility>

#include "PixelFrame.h"

namespace {

constexpr int kHandCursor = 129;
constexpr int kIconGap = 6;
// The size hints add the full padding on both sides, while paintEvent insets the content by only
// half of it. The slack leaves room for the one-pixel shift of a pressed button.
constexpr int kPaddingX = 10;
constexpr int kPaddingY = 5;
// How strongly a colour shows when its button is disabled and no own disabled colour is set.
constexpr int kGreyedAlpha = 110;

// Only the top byte decides, so 0xFF123456 paints nothing just as kNoFill does.
bool IsNoFill(CButtonEx::ColorValue value) {
  return (value & 0xFF000000u) == CButtonEx::kNoFill;
}

// The lowest byte is red: 0x000000FF gives (255, 0, 0). The result is opaque.
QColor FromColorValue(CButtonEx::ColorValue value) {
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

// Taking the minimum turns an opaque 255 into 110 but never strengthens a colour that is already
// fainter.
QColor Greyed(QColor color) {
  color.setAlpha(std::min(color.alpha(), kGreyedAlpha));
  return color;
}

struct IconRelease {
  void operator()(CorvellaIcon* icon) const { Corvella_DestroyIcon(icon); }
};

}  // namespace

CButtonEx::CButtonEx(QWidget* parent) : QPushButton(parent) {
  Init();
}

CButtonEx::CButtonEx(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  Init();
}

void CButtonEx::Init() {
  LoadHandCursor();
}

// The pixels are copied into the QCursor while the icon handle is still alive; the handle is
// destroyed when the function ends, whichever branch ran.
void CButtonEx::LoadHandCursor() {
  const std::unique_ptr<CorvellaIcon, IconRelease> cursor(Corvella_LoadCursor(kHandCursor));
  int hotspotX = 0;
  int hotspotY = 0;
  const QImage* image = Corvella_GetIconImage(cursor.get(), &hotspotX, &hotspotY);
  if (image != nullptr && !image->isNull()) {
    setCursor(QCursor(QPixmap::fromImage(*image), hotspotX, hotspotY));
  } else {
    setCursor(Qt::PointingHandCursor);
  }
}

void CButtonEx::SetColors(int style, int flag, std::optional<ColorValue> text, std::optional<ColorValue> frame,
                          std::optional<ColorValue> face, std::optional<ColorValue> hover,
                          std::optional<ColorValue> hoverFace, std::optional<ColorValue> pressedText,
                          std::optional<ColorValue> pressedFrame, std::optional<ColorValue> pressedFace,
                          std::optional<ColorValue> disabledText, std::optional<ColorValue> disabledFrame,
                          std::optional<ColorValue> focus) {
  // Style and flag are overwritten on every call, unlike the colours. Since an absent colour means
  // "keep", a colour once set can be replaced here but not returned to its palette default.
  m_style = style;
  m_flag = flag;
  const std::pair<std::optional<ColorValue>*, const std::optional<ColorValue>*> updates[] = {
      {&m_colors.text, &text},
      {&m_colors.frame, &frame},
      {&m_colors.face, &face},
      {&m_colors.hover, &hover},
      {&m_colors.hoverFace, &hoverFace},
      {&m_colors.pressedText, &pressedText},
      {&m_colors.pressedFrame, &pressedFrame},
      {&m_colors.pressedFace, &pressedFace},
      {&m_colors.disabledText, &disabledText},
      {&m_colors.disabledFrame, &disabledFrame},
      {&m_colors.focus, &focus},
  };
  for (const auto& [member, value] : updates)
    if (value->has_value()) *member = *value;
  update();
}

bool CButtonEx::SetIcon(HICON icon) {
  // The old icon goes first, so an unknown handle leaves the button without one. The size hint
  // depends on the icon, hence updateGeometry as well as update.
  m_icon = QImage();
  bool known = true;
  if (icon != nullptr) {
    const QImage* image = Corvella_GetIconImage(icon, nullptr, nullptr);
    known = image != nullptr;
    if (known) m_icon = *image;
  }
  updateGeometry();
  update();
  return known;
}

bool CButtonEx::SetBitmap(HBITMAP bitmap) {
  m_bitmap = QImage();
  bool known = true;
  if (bitmap != nullptr) {
    const QImage* image = Corvella_GetBitmapImage(bitmap);
    known = image != nullptr;
    if (known && !image->isNull()) {
      // ARGB32 guarantees one QRgb per pixel, which the cast of the scan line relies on, and an
      // alpha channel to clear. Writing through scanLine detaches the copy, so the library's own
      // image keeps its pixels.
      m_bitmap = image->convertToFormat(QImage::Format_ARGB32);
      // Read before the loop, because the loop clears this very pixel first. Matching pixels
      // become transparent anywhere in the picture, not only at its edge.
      const QRgb transparent = m_bitmap.pixel(0, 0);
      for (int y = 0; y < m_bitmap.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_bitmap.scanLine(y));
        for (int x = 0; x < m_bitmap.width(); ++x)
          if (line[x] == transparent) line[x] = 0;
      }
    }
  }
  updateGeometry();
  update();
  return known;
}

// A bitmap counts alone, as paintEvent then draws neither icon nor text. Otherwise widths add up
// and the larger height wins: a 40x16 label with a 24x24 icon needs 40 + 6 + 24 = 70 by 24.
// Without a label the gap is dropped too.
QSize CButtonEx::ContentSize() const {
  if (!m_bitmap.isNull()) return m_bitmap.size();
  const QFontMetrics metrics(font());
  const QString label = text();
  QSize size = label.isEmpty() ? QSize(0, 0) : metrics.size(Qt::TextShowMnemonic, label);
  if (!m_icon.isNull()) {
    const int gap = label.isEmpty() ? 0 : kIconGap;
    size = QSize(size.width() + gap + m_icon.width(), std::max(size.height(), m_icon.height()));
  }
  return size;
}

// Content of 70x24 asks for 90x34, or more if QPushButton itself wants more.
QSize CButtonEx::sizeHint() const {
  const QSize content = ContentSize() + QSize(2 * kPaddingX, 2 * kPaddingY);
  return content.expandedTo(QPushButton::sizeHint());
}

QSize CButtonEx::minimumSizeHint() const {
  return (ContentSize() + QSize(2 * kPaddingX, 2 * kPaddingY)).expandedTo(QPushButton::minimumSizeHint());
}

bool CButtonEx::hitButton(const QPoint& position) const {
  return rect().contains(position);
}

void CButtonEx::enterEvent(QEnterEvent* event) {
  m_hovering = true;
  update();
  QPushButton::enterEvent(event);
}

void CButtonEx::leaveEvent(QEvent* event) {
  m_hovering = false;
  update();
  QPushButton::leaveEvent(event);
}

// Disabling clears the hover state, and enabling under a resting pointer sets it at once, without
// waiting for a new enter event.
void CButtonEx::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // The pointer may have left while the button was disabled.
    m_hovering = isEnabled() && underMouse();
    update();
  }
  QPushButton::changeEvent(event);
}

// An unset value gives the fallback, a no-fill value gives an invisible Paint, and any other value
// gives its colour. Callers that have already checked has_value pass an empty fallback, which is
// then never used.
CButtonEx::Paint CButtonEx::Resolve(const std::optional<ColorValue>& value, const QColor& fallback) const {
  if (!value.has_value()) return {true, fallback};
  if (IsNoFill(*value)) return {};
  return {true, FromColorValue(*value)};
}

// Disabled outranks pressed, and pressed outranks hover. A face that is not filled stays unfilled
// when pressed unless a pressed face was set, so what lies behind it keeps showing.
CButtonEx::Paint CButtonEx::FaceFor(bool down) const {
  const Paint face = Resolve(m_colors.face, palette().color(QPalette::Button));
  if (!isEnabled()) return face;
  if (down) {
    if (m_colors.pressedFace.has_value()) return Resolve(m_colors.pressedFace, {});
    return face.visible ? Paint{true, face.color.darker(112)} : Paint{};
  }
  if (m_hovering && (m_style & kStyleHover) && m_colors.hoverFace.has_value()) return Resolve(m_colors.hoverFace, {});
  return face;
}

// The frame bit governs only the normal and disabled frame. A pressed frame colour or the hover
// style draws a frame even on a button without that bit.
CButtonEx::Paint CButtonEx::FrameFor(bool down) const {
  const Paint frame = Resolve(m_colors.frame, palette().color(QPalette::Mid));
  if (!isEnabled()) {
    if (!(m_style & kStyleFrame)) return {};
    if (m_colors.disabledFrame.has_value()) return Resolve(m_colors.disabledFrame, {});
    return frame.visible ? Paint{true, Greyed(frame.color)} : Paint{};
  }
  if (down && m_colors.pressedFrame.has_value()) return Resolve(m_colors.pressedFrame, {});
  if (m_hovering && (m_style & kStyleHover)) return Resolve(m_colors.hover, palette().color(QPalette::Highlight));
  return (m_style & kStyleFrame) ? frame : Paint{};
}

CButtonEx::Paint CButtonEx::TextFor(bool down) const {
  const Paint text = Resolve(m_colors.text, palette().color(QPalette::ButtonText));
  if (!isEnabled()) {
    if (m_colors.disabledText.has_value()) return Resolve(m_colors.disabledText, {});
    if (!text.visible) return {};
    // A text colour set by the caller is faded, while the palette's text colour gives way to the
    // palette's own disabled one.
    return {true, m_colors.text.has_value() ? Greyed(text.color)
                                            : palette().color(QPalette::Disabled, QPalette::ButtonText)};
  }
  if (down && m_colors.pressedText.has_value()) return Resolve(m_colors.pressedText, {});
  if (m_hovering && (m_style & kStyleHover)) return Resolve(m_colors.hover, palette().color(QPalette::Highlight));
  return text;
}

QPixmap CButtonEx::Shown(const QImage& image) const {
  const QPixmap pixmap = QPixmap::fromImage(image);
  if (isEnabled()) return pixmap;
  QStyleOption option;
  option.initFrom(this);
  return style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
}

void CButtonEx::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A checked button is drawn as if held down, including the shifted content.
  const bool down = isDown() || isChecked();
  const QRect face = rect();

  if (const Paint fill = FaceFor(down); fill.visible) painter.fillRect(face, fill.color);
  if (const Paint frame = FrameFor(down); frame.visible) DrawPixelFrame(painter, face, frame.color);

  QRect content = face.adjusted(kPaddingX / 2, kPaddingY / 2, -kPaddingX / 2, -kPaddingY / 2);
  if (down && (m_flag & kFlagPushOffset)) content.translate(1, 1);

  if (!m_bitmap.isNull()) {
    QImage image = m_bitmap;
    // A bitmap is only ever shrunk, with its proportions kept: 200x100 in a space of 100x80
    // becomes 100x50.
    if (image.width() > content.width() || image.height() > content.height())
      image = image.scaled(content.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPixmap pixmap = Shown(image);
    painter.drawPixmap(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, pixmap.size(), content), pixmap);
  } else {
    // Icon and label are centred as one block, then the block is split from the left.
    const QSize size = ContentSize();
    QRect box = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size, content);
    if (!m_icon.isNull()) {
      const QPixmap pixmap = Shown(m_icon);
      const QRect iconBox(box.left(), box.top() + (box.height() - m_icon.height()) / 2, m_icon.width(),
                          m_icon.height());
      painter.drawPixmap(iconBox, pixmap);
      // QRect::right() is the last pixel inside, hence the 1: an icon at 20 that is 24 wide ends
      // at 43, and the text box starts at 50.
      box.setLeft(iconBox.right() + 1 + kIconGap);
    }
    if (const Paint ink = TextFor(down); ink.visible && !text().isEmpty()) {
      painter.setPen(ink.color);
      painter.setFont(font());
      QStyleOption option;
      option.initFrom(this);
      const int mnemonic = style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic
                                                                                           : Qt::TextHideMnemonic;
      painter.drawText(box, Qt::AlignCenter | mnemonic, text());
    }
  }

  if (hasFocus()) {
    const Paint normalText = Resolve(m_colors.text, palette().color(QPalette::ButtonText));
    const Paint focus =
        Resolve(m_colors.focus, normalText.visible ? normalText.color : palette().color(QPalette::ButtonText));
    if (focus.visible) {
      QPen pen(focus.color);
      pen.setStyle(Qt::DotLine);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      // A one-pixel outline covers one pixel more than the rectangle's width and height, so 4 on
      // the right and bottom leaves the same 3-pixel margin as on the left and top.
      painter.drawRect(face.adjusted(3, 3, -4, -4));
    }
  }
}

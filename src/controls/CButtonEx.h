// A push button (or, checkable, a check box) that paints its own face: colours chosen by the
// dialog, an optional icon or bitmap, the button's font, and a hover look while the pointer is
// over it. Over a skinned dialog it can leave its face unfilled so the skin shows through.
//
// It is a QPushButton, so a template can promote a button to it, it can be a dialog's default
// button, and its clicks reach the dialog through QAbstractButton::clicked. A click is a press
// and a release both inside the button; a release outside is no click, and the second press of
// a double click counts as a click of its own. The pointer over it is the library's hand
// cursor.
#pragma once

#include <QColor>
#include <QImage>
#include <QPushButton>
#include <cstdint>
#include <optional>

#include "corvella/Resources.h"

class CButtonEx : public QPushButton {
  Q_OBJECT

 public:
  // Colour values are 0x00BBGGRR. A value whose top byte is 0xFF paints nothing: no face
  // fill, no frame, no text, as the part it is given for.
  using ColorValue = std::uint32_t;
  static constexpr ColorValue kNoFill = 0xFF000000;

  // Drawing style bits: a frame around the face; the hover colour for frame and text while the
  // pointer is over the button. The dialogs use both (3).
  static constexpr int kStyleFrame = 1;
  static constexpr int kStyleHover = 2;
  // Flag bit: the content moves one pixel down and right while the button is pressed.
  static constexpr int kFlagPushOffset = 1;

  explicit CButtonEx(QWidget* parent = nullptr);
  explicit CButtonEx(const QString& text, QWidget* parent = nullptr);

  // Sets the drawing style, the flag and up to eleven colours; a colour left out keeps its
  // current value. Those never set follow the palette (button face, button text, mid tone for
  // the frame, highlight for hover); the pressed, hover-face and disabled ones follow their
  // normal counterparts.
  void SetColors(int style, int flag, std::optional<ColorValue> text = std::nullopt,
                 std::optional<ColorValue> frame = std::nullopt, std::optional<ColorValue> face = std::nullopt,
                 std::optional<ColorValue> hover = std::nullopt, std::optional<ColorValue> hoverFace = std::nullopt,
                 std::optional<ColorValue> pressedText = std::nullopt,
                 std::optional<ColorValue> pressedFrame = std::nullopt,
                 std::optional<ColorValue> pressedFace = std::nullopt,
                 std::optional<ColorValue> disabledText = std::nullopt,
                 std::optional<ColorValue> disabledFrame = std::nullopt,
                 std::optional<ColorValue> focus = std::nullopt);
  int GetDrawStyle() const { return m_style; }
  int GetFlag() const { return m_flag; }

  // Shows the pixels of a library icon left of the text (the button keeps its own copy; the
  // caller still owns the handle). Null removes the icon; false (and no icon) for a handle the
  // library does not know.
  bool SetIcon(HICON icon);
  // Makes a library bitmap the button's content instead of icon and text; the colour of its
  // top-left pixel is transparent. Null removes it; false (and no bitmap) for an unknown handle.
  bool SetBitmap(HBITMAP bitmap);

  // True while the pointer is over the button.
  bool IsHovering() const { return m_hovering; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool hitButton(const QPoint& position) const override;
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // What a colour value paints: nothing for the no-fill marker, else the colour.
  struct Paint {
    bool visible = false;
    QColor color;
  };
  struct Colors {
    std::optional<ColorValue> text, frame, face, hover, hoverFace, pressedText, pressedFrame, pressedFace,
        disabledText, disabledFrame, focus;
  };

  void Init();
  void LoadHandCursor();
  Paint Resolve(const std::optional<ColorValue>& value, const QColor& fallback) const;
  Paint FaceFor(bool down) const;
  Paint FrameFor(bool down) const;
  Paint TextFor(bool down) const;
  QSize ContentSize() const;
  // An icon or bitmap as painted: greyed while the button is disabled.
  QPixmap Shown(const QImage& image) const;

  int m_style = kStyleFrame | kStyleHover;
  int m_flag = kFlagPushOffset;
  Colors m_colors;
  QImage m_icon;
  QImage m_bitmap;
  bool m_hovering = false;
};

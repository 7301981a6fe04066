// A progress bar painted as a colour gradient, with an optional text and a busy animation.
//
// It is a QProgressBar, so a template can promote a progress bar to it and range and position
// set through QProgressBar's interface act on it. The step lives in the dynamic property
// "step" (10 when unset) and the styles in the dynamic property "style", so the window
// framework's generic progress and style operations reach it as well as the members below.
//
// The filled part runs through the colour list from its first colour at the start of the bar
// (left, or bottom when vertical) to its last at the position; the rest is the background
// colour. Colours that were never set follow the palette: the first is the highlight colour,
// the second a light tint derived from it (SecondColorFrom).
#pragma once

#include <QColor>
#include <QList>
#include <QProgressBar>
#include <QString>

class CGradientProgressCtrl : public QProgressBar {
  Q_OBJECT

 public:
  // Text on the bar: the percentage ("25%") or the position ("50"); the percentage wins when
  // both are set.
  static constexpr unsigned kStylePercent = 0x10;
  static constexpr unsigned kStylePosition = 0x20;
  // Vertical bars turn the text by 90 degrees (reading upwards) with 0x40, by 270 degrees
  // (reading downwards) with 0x80 and by 180 degrees with both; horizontal bars ignore them.
  static constexpr unsigned kStyleTurn90 = 0x40;
  static constexpr unsigned kStyleTurn270 = 0x80;
  // Both together switch the busy look on: a block moving along the bar one step per StepIt,
  // the position and the text hidden. While busy the position is held aside (GetPos, SetPos
  // and StepIt work on it) and QProgressBar's value stays still, so that assistive technology
  // hears no value changes from a bar that shows none; it sees an indeterminate bar.
  static constexpr unsigned kStyleBusy = 0x2000 | 0x8000;
  // Length of the busy block and width of the chunks it is made of, in pixels.
  static constexpr int kBusyBlock = 40;
  static constexpr int kBusyChunk = 10;

  explicit CGradientProgressCtrl(QWidget* parent = nullptr);

  // Range and position as the standard progress control answers them: a position outside the
  // range is clamped into it; a new range clamps the position too. An upper bound below the
  // lower one becomes the lower one.
  void SetRange(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  // Returns the previous position.
  int SetPos(int position);
  int GetPos() const;
  // Returns the previous step.
  int SetStep(int step);
  int GetStep() const;
  // Adds the step to the position (past the upper bound it starts again at the lower, below
  // the lower at the upper) and, in the busy look, moves the block one step. Returns the
  // previous position.
  int StepIt();

  // The colours the filled part runs through, in order; an empty list changes nothing and
  // returns false.
  bool SetColors(const QList<QColor>& colors);
  QList<QColor> GetColors() const;
  // The two gradient colours the control starts with (see above), whatever SetColors set.
  QColor GetFirstColor() const;
  QColor GetSecondColor() const;
  // Colour of the unfilled part; returns the previous one. An invalid colour goes back to the
  // palette's button colour.
  QColor SetBkColor(const QColor& color);
  QColor GetBkColor() const;
  // Text colours over the filled and the unfilled part; invalid colours go back to the
  // palette's highlighted text and button text.
  void SetTextColors(const QColor& onBar, const QColor& offBar);

  unsigned GetStyle() const;
  // Removes then adds style bits and repaints; false when the style stays the same.
  bool ModifyStyle(unsigned remove, unsigned add);
  bool IsBusy() const;
  // Where the busy block starts along the bar, in pixels from its start (negative while it
  // enters).
  int GetBusyOffset() const { return m_busyOffset; }

  // The text drawn on the bar, empty without a text style and in the busy look.
  QString text() const override;

  // The light end of the gradient for a first colour c: with m the largest channel of c, each
  // channel becomes min(255, 240 - m/2 + channel/2) (integer halves).
  static QColor SecondColorFrom(const QColor& first);
  // Whole percent of the range that position covers; 0 for an empty range.
  static int PercentOf(int position, int lower, int upper);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect BarRect() const;
  void PaintFill(QPainter& painter, const QRect& bar, int filled) const;
  void PaintBusy(QPainter& painter, const QRect& bar) const;
  void PaintText(QPainter& painter, const QRect& bar, int filled) const;
  int BarLength(const QRect& bar) const;
  void AdvanceBusy();

  QList<QColor> m_colors;  // empty: the palette's two gradient colours
  QColor m_background;
  QColor m_textOnBar;
  QColor m_textOffBar;
  int m_busyOffset = -kBusyBlock;
  bool m_steppingItself = false;
  bool m_wasBusy = false;
  int m_heldPosition = 0;  // the position while busy
};

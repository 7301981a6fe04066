#include "CGradientProgressCtrl.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QWidget>
#include <string>
#include <vector>

#include "ControlEvents.h"
#include "TextContrast.h"
#include "framework/CDlgItem.h"
#include "support/AccessibilityBusRun.h"

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);

// A 202 x 20 bar: a 200-pixel track inside a one-pixel frame, red to blue on white.
struct RedBlueBar {
  RedBlueBar() {
    bar.resize(202, 20);
    bar.SetColors({kRed, kBlue});
    bar.SetBkColor(kWhite);
  }
  QColor At(int x, int y = 10) { return Painted(bar).pixelColor(x, y); }
  CGradientProgressCtrl bar;
};

TEST(GradientProgressCtrlTest, SecondColourIsALightTintOfTheFirst) {
  struct Case {
    QColor first;
    QColor second;
  };
  const Case cases[] = {
      {QColor(0, 0, 255), QColor(113, 113, 240)},  // base 240 - 255/2 = 113
      {QColor(0, 0, 0), QColor(240, 240, 240)},
      {QColor(255, 255, 255), QColor(240, 240, 240)},
      {QColor(10, 36, 106), QColor(192, 205, 240)},  // base 240 - 53 = 187
      {QColor(48, 140, 198), QColor(165, 211, 240)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ColorText(c.first));
    EXPECT_EQ(ColorText(CGradientProgressCtrl::SecondColorFrom(c.first)), ColorText(c.second));
  }
}

TEST(GradientProgressCtrlTest, StartsAsTheStandardControlWithThePalettesColours) {
  CGradientProgressCtrl bar;
  int lower = -1;
  int upper = -1;
  bar.GetRange(lower, upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 100);
  EXPECT_EQ(bar.GetPos(), 0);
  EXPECT_EQ(bar.value(), 0);
  EXPECT_EQ(bar.GetStep(), 10);
  EXPECT_EQ(bar.GetStyle(), 0u);
  EXPECT_TRUE(bar.text().isEmpty());
  const QColor highlight = bar.palette().color(QPalette::Active, QPalette::Highlight);
  ASSERT_EQ(bar.GetColors().size(), 2);
  EXPECT_EQ(bar.GetColors()[0], highlight);
  EXPECT_EQ(bar.GetColors()[1], CGradientProgressCtrl::SecondColorFrom(highlight));
  EXPECT_FALSE(bar.SetColors({}));
  EXPECT_EQ(bar.GetColors().size(), 2);
  EXPECT_STREQ(bar.metaObject()->className(), "CGradientProgressCtrl");
}

TEST(GradientProgressCtrlTest, PositionStaysInTheRangeAndStepsWrap) {
  struct Case {
    int position, step, lower, upper, next;
  };
  const Case cases[] = {
      {0, 10, 0, 100, 10},    {90, 10, 0, 100, 100},  {95, 10, 0, 100, 0},          {100, 1, 0, 100, 0},
      {5, -10, 0, 100, 100},  {20, 10, 20, 25, 20},   {2147483600, 100, 0, 2147483647, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " + " + std::to_string(c.step));
    EXPECT_EQ(NextProgressPosition(c.position, c.step, c.lower, c.upper), c.next);
  }

  CGradientProgressCtrl bar;
  bar.SetRange(0, 128);
  EXPECT_EQ(bar.SetPos(131), 0);  // a quality above the bar's end shows a full bar
  EXPECT_EQ(bar.GetPos(), 128);
  EXPECT_EQ(bar.SetPos(-4), 128);
  EXPECT_EQ(bar.GetPos(), 0);
  bar.SetPos(100);
  bar.SetRange(0, 50);  // a smaller range takes the position with it
  EXPECT_EQ(bar.GetPos(), 50);
  bar.SetRange(10, 5);
  int lower = 0;
  int upper = 0;
  bar.GetRange(lower, upper);
  EXPECT_EQ(lower, 10);
  EXPECT_EQ(upper, 10);

  // The step lives where the window framework keeps it.
  bar.SetRange(0, 100);
  bar.SetPos(0);
  bar.setProperty("step", 30);
  EXPECT_EQ(bar.GetStep(), 30);
  EXPECT_EQ(bar.StepIt(), 0);
  EXPECT_EQ(bar.StepIt(), 30);
  EXPECT_EQ(bar.StepIt(), 60);
  EXPECT_EQ(bar.GetPos(), 90);
  bar.StepIt();
  EXPECT_EQ(bar.GetPos(), 0);
  EXPECT_EQ(bar.SetStep(7), 30);
  EXPECT_EQ(bar.property("step").toInt(), 7);

  // After QProgressBar's own reset the value lies below the range; it reads as the start.
  bar.setValue(40);
  bar.reset();
  EXPECT_EQ(bar.GetPos(), 0);
}

TEST(GradientProgressCtrlTest, FilledPartRunsThroughTheColoursUpToThePosition) {
  RedBlueBar fixture;
  CGradientProgressCtrl& bar = fixture.bar;
  const int left = 1;
  const int right = 200;

  bar.SetPos(0);
  for (int x : {left, 100, right}) {
    SCOPED_TRACE("position 0, x " + std::to_string(x));
    EXPECT_EQ(ColorText(fixture.At(x)), ColorText(kWhite));
  }

  bar.SetPos(50);
  EXPECT_LE(ColorDistance(fixture.At(left), kRed), 4) << ColorText(fixture.At(left));
  EXPECT_LE(ColorDistance(fixture.At(100), kBlue), 4) << ColorText(fixture.At(100));
  EXPECT_EQ(ColorText(fixture.At(101)), ColorText(kWhite));
  EXPECT_EQ(ColorText(fixture.At(right)), ColorText(kWhite));
  // Half way along the fill the gradient is half way between its colours.
  EXPECT_LE(ColorDistance(fixture.At(50), QColor(128, 0, 128)), 6) << ColorText(fixture.At(50));

  bar.SetPos(100);
  EXPECT_LE(ColorDistance(fixture.At(left), kRed), 4);
  EXPECT_LE(ColorDistance(fixture.At(right), kBlue), 4);
  EXPECT_EQ(CountPixels(Painted(bar).copy(1, 1, 200, 18), kWhite), 0);

  // Three colours make two sections; the middle colour sits in the middle of the fill.
  bar.SetColors({kRed, QColor(0, 255, 0), kBlue});
  EXPECT_LE(ColorDistance(fixture.At(100), QColor(0, 255, 0)), 6) << ColorText(fixture.At(100));
}

TEST(GradientProgressCtrlTest, DefaultColoursRunFromTheHighlightToItsTint) {
  CGradientProgressCtrl bar;
  bar.resize(202, 20);
  bar.SetPos(100);
  EXPECT_LE(ColorDistance(Painted(bar).pixelColor(1, 10), bar.GetFirstColor()), 4);
  EXPECT_LE(ColorDistance(Painted(bar).pixelColor(200, 10), bar.GetSecondColor()), 4);
  bar.SetPos(0);
  EXPECT_EQ(ColorText(Painted(bar).pixelColor(100, 10)), ColorText(bar.palette().color(QPalette::Button)));
}

TEST(GradientProgressCtrlTest, TextStylesShowPercentageOrPosition) {
  struct Case {
    unsigned style;
    int position;
    const char* text;
  };
  const Case cases[] = {
      {CGradientProgressCtrl::kStylePercent, 50, "25%"},
      {CGradientProgressCtrl::kStylePosition, 50, "50"},
      {CGradientProgressCtrl::kStylePercent | CGradientProgressCtrl::kStylePosition, 50, "25%"},
      {CGradientProgressCtrl::kStylePercent, 199, "99%"},
      {CGradientProgressCtrl::kStylePercent, 200, "100%"},
      {0, 50, ""},
      {CGradientProgressCtrl::kStylePercent | CGradientProgressCtrl::kStyleBusy, 50, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " at " + std::to_string(c.position));
    CGradientProgressCtrl bar;
    bar.SetRange(0, 200);
    bar.SetPos(c.position);
    bar.ModifyStyle(0, c.style);
    EXPECT_EQ(bar.text().toStdString(), c.text);
  }
  EXPECT_EQ(CGradientProgressCtrl::PercentOf(5, 5, 5), 0);
  EXPECT_EQ(CGradientProgressCtrl::PercentOf(-50, -100, 100), 25);
  EXPECT_EQ(CGradientProgressCtrl::PercentOf(0, -2147483647 - 1, 2147483647), 50);
}

TEST(GradientProgressCtrlTest, TextTakesTheColourOfTheSideItIsOn) {
  // Both colours read well on their side: pale yellow on navy to dark green, magenta on white.
  const QColor onBar(255, 255, 160);
  const QColor offBar(200, 0, 200);
  RedBlueBar fixture;
  CGradientProgressCtrl& bar = fixture.bar;
  bar.SetColors({QColor(0, 0, 128), QColor(0, 100, 0)});
  bar.resize(202, 30);
  QFont font = bar.font();
  font.setPixelSize(18);
  bar.setFont(font);
  bar.SetTextColors(onBar, offBar);
  bar.ModifyStyle(0, CGradientProgressCtrl::kStylePercent);

  bar.SetPos(100);
  EXPECT_GT(CountPixels(Painted(bar), onBar, 20), 5);
  EXPECT_EQ(CountPixels(Painted(bar), offBar, 20), 0);
  bar.SetPos(0);
  EXPECT_EQ(CountPixels(Painted(bar), onBar, 20), 0);
  EXPECT_GT(CountPixels(Painted(bar), offBar, 20), 5);
  // Split in the middle of "50%": the left half of the text over the bar, the right half not.
  bar.SetPos(50);
  const QImage image = Painted(bar);
  const QRect onBox = PixelsBox(image, onBar, 20);
  const QRect offBox = PixelsBox(image, offBar, 20);
  ASSERT_FALSE(onBox.isEmpty());
  ASSERT_FALSE(offBox.isEmpty());
  EXPECT_LE(onBox.right(), 100);
  EXPECT_GE(offBox.left(), 101);
}

TEST(GradientProgressCtrlTest, VerticalBarsFillUpwardsAndTurnTheirText) {
  RedBlueBar fixture;
  CGradientProgressCtrl& bar = fixture.bar;
  bar.setOrientation(Qt::Vertical);
  bar.resize(30, 202);
  bar.SetPos(50);
  EXPECT_LE(ColorDistance(Painted(bar).pixelColor(15, 200), kRed), 4);
  EXPECT_LE(ColorDistance(Painted(bar).pixelColor(15, 102), kBlue), 4);
  EXPECT_EQ(ColorText(Painted(bar).pixelColor(15, 100)), ColorText(kWhite));

  // An ink that reads on the white background and on a pale fill.
  const QColor ink(0, 100, 0);
  bar.SetColors({kWhite, QColor(230, 230, 255)});
  QFont font = bar.font();
  font.setPixelSize(16);
  bar.setFont(font);
  bar.SetTextColors(ink, ink);
  bar.SetPos(100);
  bar.ModifyStyle(0, CGradientProgressCtrl::kStylePercent);
  const QRect upright = PixelsBox(Painted(bar), ink, 30);
  bar.ModifyStyle(0, CGradientProgressCtrl::kStyleTurn90);
  const QRect turned = PixelsBox(Painted(bar), ink, 30);
  bar.ModifyStyle(CGradientProgressCtrl::kStyleTurn90, CGradientProgressCtrl::kStyleTurn270);
  const QRect turnedDown = PixelsBox(Painted(bar), ink, 30);
  ASSERT_FALSE(upright.isEmpty());
  ASSERT_FALSE(turned.isEmpty());
  // "100%" is wider than high upright; turned it is higher than wide, within the bar's width.
  EXPECT_GT(turned.height(), turned.width());
  EXPECT_GT(turnedDown.height(), turnedDown.width());
  EXPECT_GT(turned.height(), upright.height());
  EXPECT_LE(turned.width(), 28);
}

TEST(GradientProgressCtrlTest, BusyLookMovesABlockOnEveryStep) {
  RedBlueBar fixture;
  CGradientProgressCtrl& bar = fixture.bar;
  bar.SetPos(100);
  bar.SetStep(5);
  EXPECT_TRUE(bar.ModifyStyle(0, CGradientProgressCtrl::kStyleBusy));
  EXPECT_FALSE(bar.ModifyStyle(0, CGradientProgressCtrl::kStyleBusy));
  ASSERT_TRUE(bar.IsBusy());
  EXPECT_EQ(bar.GetBusyOffset(), -CGradientProgressCtrl::kBusyBlock);

  // The position no longer shows: before the first steps the track is empty.
  EXPECT_EQ(CountPixels(Painted(bar).copy(1, 1, 200, 18), kWhite), 200 * 18);
  for (int i = 0; i < 12; ++i) bar.StepIt();
  EXPECT_EQ(bar.GetBusyOffset(), -CGradientProgressCtrl::kBusyBlock + 60);
  // Block from 20 to 60: four chunks of colour with gaps, white before and after it.
  EXPECT_EQ(ColorText(fixture.At(1 + 19)), ColorText(kWhite));
  EXPECT_LE(ColorDistance(fixture.At(1 + 21), kRed), 40);
  EXPECT_EQ(ColorText(fixture.At(1 + 28)), ColorText(kWhite));
  EXPECT_LE(ColorDistance(fixture.At(1 + 57), kBlue), 40);
  EXPECT_EQ(ColorText(fixture.At(1 + 61)), ColorText(kWhite));

  // The window framework's step-it reads the bar's step and sets the value through
  // QProgressBar: the block moves too.
  const int before = bar.GetBusyOffset();
  CDlgItem framework(&bar);
  EXPECT_EQ(framework.GetStep(), 5);
  framework.StepIt();
  EXPECT_EQ(bar.GetBusyOffset(), before + 5);

  // Once the block has left the end of the bar it comes in from the start again.
  int previous = bar.GetBusyOffset();
  bool wrapped = false;
  for (int i = 0; i < 60 && !wrapped; ++i) {
    bar.StepIt();
    wrapped = bar.GetBusyOffset() < previous;
    if (!wrapped) previous = bar.GetBusyOffset();
  }
  ASSERT_TRUE(wrapped);
  EXPECT_GE(previous + 5, 200);
  EXPECT_EQ(bar.GetBusyOffset(), -CGradientProgressCtrl::kBusyBlock);

  // Without the busy styles the position shows again and the block starts over next time.
  bar.setProperty("style", 0u);
  EXPECT_FALSE(bar.IsBusy());
  EXPECT_EQ(bar.GetBusyOffset(), -CGradientProgressCtrl::kBusyBlock);
  bar.SetPos(100);
  EXPECT_LE(ColorDistance(fixture.At(200), kBlue), 4);
  // One of the two busy styles alone is not the busy look.
  bar.ModifyStyle(0, 0x2000);
  EXPECT_FALSE(bar.IsBusy());
}

TEST(GradientProgressCtrlTest, BusyBarIsIndeterminateToAssistiveTechnologyAndKeepsItsPosition) {
  QWidget window;
  auto* caption = new QLabel(QStringLiteral("Copying:"), &window);
  auto* bar = new CGradientProgressCtrl(&window);
  caption->setBuddy(bar);
  bar->SetRange(0, 100);
  bar->SetStep(10);
  bar->SetPos(30);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(bar);
  ASSERT_NE(accessible, nullptr);
  QAccessibleValueInterface* value = accessible->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::ProgressBar);
  EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), "Copying:");
  EXPECT_FALSE(accessible->state().checkStateMixed);
  EXPECT_EQ(value->currentValue().toInt(), 30);
  EXPECT_EQ(value->maximumValue().toInt(), 100);

  bar->ModifyStyle(0, CGradientProgressCtrl::kStyleBusy);
  EXPECT_TRUE(accessible->state().checkStateMixed) << "indeterminate";
  EXPECT_FALSE(value->currentValue().isValid());
  EXPECT_EQ(value->minimumValue().toInt(), 0);
  EXPECT_EQ(value->maximumValue().toInt(), 0);
  EXPECT_EQ(accessible->text(QAccessible::Value), QString());
  // Steps and positions are kept aside while QProgressBar's value, which would announce each
  // change, stays still.
  EXPECT_EQ(bar->StepIt(), 30);
  EXPECT_EQ(bar->StepIt(), 40);
  EXPECT_EQ(bar->GetPos(), 50);
  EXPECT_EQ(bar->SetPos(80), 50);
  bar->SetRange(0, 70);
  EXPECT_EQ(bar->GetPos(), 70);
  EXPECT_EQ(bar->value(), 30);

  bar->ModifyStyle(CGradientProgressCtrl::kStyleBusy, 0);
  EXPECT_EQ(bar->value(), 70) << "the kept position shows again";
  EXPECT_FALSE(accessible->state().checkStateMixed);
  EXPECT_EQ(value->currentValue().toInt(), 70);
  EXPECT_EQ(value->maximumValue().toInt(), 70);
}

// On the accessibility bus: a busy bar stepped like the busy timer does is silent, while a bar
// that moves reports each position.
TEST(GradientProgressCtrlTest, BusyBarSendsNoValueEventsOnTheAccessibilityBus) {
  const AccessibilityBusRun run =
      RunOnAccessibilityBus(CORVELLA_ACCESSIBILITY_LISTENER, {CORVELLA_ACCESSIBILITY_PROBE, "bars"});
  if (!run.skipReason.empty()) GTEST_SKIP() << run.skipReason;
  ASSERT_EQ(run.failure, "");
  ASSERT_EQ(run.probeOutput, "part:busy\npart:moving\n");
  const auto valueEvents = [&](const std::string& part) {
    int count = 0;
    if (run.parts.count(part) == 0) return count;
    for (const HeardEvent& event : run.parts.at(part))
      count += event.type == "object:property-change:accessible-value" ? 1 : 0;
    return count;
  };
  EXPECT_EQ(valueEvents("busy"), 0) << run.events;
  EXPECT_GT(valueEvents("moving"), 0) << "the listener hears value changes\n" << run.events;
}

}  // namespace

namespace {

// Pixels where two pictures of the same size differ, grouped into blobs of touching pixels (a
// glyph, or a part of one such as the rings of "%").
std::vector<std::vector<QPoint>> DifferingBlobs(const QImage& with, const QImage& without) {
  std::vector<std::vector<QPoint>> blobs;
  std::vector<bool> seen(static_cast<std::size_t>(with.width() * with.height()), false);
  auto differs = [&](int x, int y) { return with.pixel(x, y) != without.pixel(x, y); };
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x) {
      if (seen[static_cast<std::size_t>(y * with.width() + x)] || !differs(x, y)) continue;
      std::vector<QPoint> blob;
      std::vector<QPoint> open{{x, y}};
      seen[static_cast<std::size_t>(y * with.width() + x)] = true;
      while (!open.empty()) {
        const QPoint p = open.back();
        open.pop_back();
        blob.push_back(p);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = p.x() + dx;
            const int ny = p.y() + dy;
            if (nx < 0 || ny < 0 || nx >= with.width() || ny >= with.height()) continue;
            const auto index = static_cast<std::size_t>(ny * with.width() + nx);
            if (seen[index] || !differs(nx, ny)) continue;
            seen[index] = true;
            open.push_back({nx, ny});
          }
      }
      blobs.push_back(std::move(blob));
    }
  return blobs;
}

// Every glyph of the bar's text has at least the readable contrast against the pixels under
// it. A glyph may change colour where the fill ends, so it is measured on each side apart. The
// ink of a glyph is its pixel that stands out most from the picture without text (a pixel the
// glyph covers wholly); what lies under it is the picture without text at each of its pixels.
void ExpectReadableText(CGradientProgressCtrl& bar) {
  const QImage with = Painted(bar);
  bar.ModifyStyle(CGradientProgressCtrl::kStylePercent, 0);
  const QImage without = Painted(bar);
  bar.ModifyStyle(0, CGradientProgressCtrl::kStylePercent);
  const QRgb background = bar.GetBkColor().rgb();
  const auto blobs = DifferingBlobs(with, without);
  ASSERT_FALSE(blobs.empty()) << "no text";
  for (const auto& blob : blobs) {
    for (const bool onFill : {true, false}) {
      QColor ink;
      double inkContrast = 0;
      for (const QPoint& p : blob) {
        if ((without.pixel(p) != background) != onFill) continue;
        const double contrast = ContrastRatio(with.pixelColor(p), without.pixelColor(p));
        if (contrast > inkContrast) {
          inkContrast = contrast;
          ink = with.pixelColor(p);
        }
      }
      for (const QPoint& p : blob) {
        if ((without.pixel(p) != background) != onFill) continue;
        const double contrast = ContrastRatio(ink, without.pixelColor(p));
        EXPECT_GE(contrast, kReadableContrast) << "ink " << ColorText(ink) << " over " << ColorText(without.pixelColor(p))
                                               << " at " << p.x() << "," << p.y();
        if (contrast < kReadableContrast) return;
      }
    }
  }
}

}  // namespace

TEST(GradientProgressCtrlTest, EveryGlyphOfThePercentageReadsOverWhatLiesUnderIt) {
  struct Case {
    const char* name;
    QList<QColor> colors;  // empty: the palette's
    QColor onBar;          // invalid: the palette's
    Qt::Orientation orientation;
  };
  const Case cases[] = {
      {"the palette's colours", {}, {}, Qt::Horizontal},
      {"the palette's colours, upwards", {}, {}, Qt::Vertical},
      {"pale colours with white asked for", {QColor(255, 255, 200), QColor(200, 220, 255)}, Qt::white, Qt::Horizontal},
      {"dark colours with black asked for", {QColor(0, 0, 128), QColor(90, 0, 0)}, Qt::black, Qt::Horizontal},
      {"a readable colour asked for", {QColor(0, 0, 128), QColor(0, 100, 0)}, QColor(255, 255, 160), Qt::Horizontal},
  };
  for (const Case& c : cases) {
    for (const int position : {0, 25, 50, 75, 100}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(position) + "%");
      CGradientProgressCtrl bar;
      if (!c.colors.isEmpty()) bar.SetColors(c.colors);
      if (c.onBar.isValid()) bar.SetTextColors(c.onBar, QColor());
      bar.setOrientation(c.orientation);
      bar.resize(c.orientation == Qt::Horizontal ? QSize(120, 22) : QSize(22, 120));
      bar.ModifyStyle(0, CGradientProgressCtrl::kStylePercent |
                             (c.orientation == Qt::Vertical ? CGradientProgressCtrl::kStyleTurn90 : 0));
      bar.SetPos(position);
      ExpectReadableText(bar);
    }
  }
}

// Where the gradient turns from dark to light under the text, neither black nor white reads
// over all of it: the text gets a halo of the other colour.
TEST(GradientProgressCtrlTest, TextWhereTheGradientTurnsGetsAHalo) {
  CGradientProgressCtrl bar;
  bar.SetColors({QColor(0, 0, 128), QColor(230, 230, 255)});
  bar.resize(120, 22);
  bar.ModifyStyle(0, CGradientProgressCtrl::kStylePercent);
  bar.SetPos(100);
  // Ink and halo touch: near-black pixels right above or below near-white ones. Glyphs
  // merely coloured apart never touch each other that way.
  auto touchingInkAndHalo = [](const QImage& image) {
    int count = 0;
    for (int y = 1; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const int upper = qGray(image.pixel(x, y - 1));
        const int lower = qGray(image.pixel(x, y));
        if ((upper < 60 && lower > 200) || (upper > 200 && lower < 60)) ++count;
      }
    return count;
  };
  EXPECT_GT(touchingInkAndHalo(Painted(bar)), 10);
  // Mid tones all along, neither near black nor near white: black alone reads, without a halo.
  bar.SetColors({QColor(150, 195, 150), QColor(175, 205, 175)});
  EXPECT_EQ(touchingInkAndHalo(Painted(bar)), 0);
}

// The frames of the owner-drawn button and the gradient bar at the device pixel ratios of
// common scalings (100%, 125%, 150%, 200%): every edge a whole line of the frame colour, on a
// screen of that ratio and at positions that fall between device pixels.
#include <gtest/gtest.h>

#include <QPalette>
#include <QWidget>
#include <cmath>
#include <string>
#include <vector>

#include "CButtonEx.h"
#include "CGradientProgressCtrl.h"
#include "ControlEvents.h"
#include "support/ScreenRerun.h"

namespace {

const QColor kButtonFrame(255, 0, 0);
const QColor kBarFrame(255, 0, 255);
constexpr int kTolerance = 8;

// Whether row y (or column x, with vertical) of image holds color from first to last.
bool WholeLine(const QImage& image, bool vertical, int at, int first, int last, const QColor& color) {
  if (at < 0 || at >= (vertical ? image.width() : image.height())) return false;
  for (int i = first; i <= last; ++i)
    if (ColorDistance(image.pixelColor(vertical ? at : i, vertical ? i : at), color) > kTolerance) return false;
  return true;
}

// Each edge of the control's area (device pixels) has a whole line of color within a pixel of
// where the edge falls; the corners are left out, the lines run along the rest.
void ExpectWholeFrame(const QImage& image, const QRectF& area, const QColor& color) {
  const int left = static_cast<int>(std::floor(area.left()));
  const int top = static_cast<int>(std::floor(area.top()));
  const int right = static_cast<int>(std::ceil(area.right())) - 1;
  const int bottom = static_cast<int>(std::ceil(area.bottom())) - 1;
  auto anyLine = [&](bool vertical, int from, int to, int first, int last) {
    for (int at = from; at <= to; ++at)
      if (WholeLine(image, vertical, at, first, last, color)) return true;
    return false;
  };
  EXPECT_TRUE(anyLine(false, top, top + 1, left + 2, right - 2)) << "top edge";
  EXPECT_TRUE(anyLine(false, bottom - 1, bottom, left + 2, right - 2)) << "bottom edge";
  EXPECT_TRUE(anyLine(true, left, left + 1, top + 2, bottom - 2)) << "left edge";
  EXPECT_TRUE(anyLine(true, right - 1, right, top + 2, bottom - 2)) << "right edge";
}

class ControlFramesTest : public ::testing::TestWithParam<double> {};

}  // namespace

TEST_P(ControlFramesTest, FramesAreWholeAtThePixelRatio) {
  const double ratio = GetParam();
  if (RunsOnOtherScreen({1200, 750, ratio})) return;

  QWidget window;
  window.resize(260, 200);
  std::vector<QWidget*> buttons;
  std::vector<QWidget*> bars;
  // Offsets and sizes of every remainder, so that edges land between device pixels.
  for (int i = 0; i < 4; ++i) {
    auto* button = new CButtonEx(QStringLiteral("&Next"), &window);
    button->SetColors(CButtonEx::kStyleFrame, 0, 0x000000, 0x0000FF, 0xFFFFFF);
    button->setGeometry(3 + 7 * i, 3 + 31 * i, 81 + i, 25 + i);
    buttons.push_back(button);

    auto* bar = new CGradientProgressCtrl(&window);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Mid, kBarFrame);
    bar->setPalette(palette);
    bar->ModifyStyle(0, CGradientProgressCtrl::kStylePercent);
    bar->SetPos(i * 33);
    bar->setGeometry(105 + 5 * i, 5 + 31 * i, 131 + i, 17 + i);
    bars.push_back(bar);
  }
  window.show();
  QApplication::processEvents();

  const QImage image = window.grab().toImage();
  ASSERT_DOUBLE_EQ(image.devicePixelRatio(), ratio);
  const std::string percent = std::to_string(static_cast<int>(std::lround(ratio * 100)));
  EXPECT_FALSE(SaveScreenshot(window, "control-frames-" + percent).empty());
  auto deviceArea = [&](QWidget* control) {
    return QRectF(QPointF(control->pos()) * ratio, QSizeF(control->size()) * ratio);
  };
  for (QWidget* button : buttons) {
    SCOPED_TRACE("button at " + std::to_string(button->x()) + "," + std::to_string(button->y()));
    ExpectWholeFrame(image, deviceArea(button), kButtonFrame);
  }
  for (QWidget* bar : bars) {
    SCOPED_TRACE("bar at " + std::to_string(bar->x()) + "," + std::to_string(bar->y()));
    ExpectWholeFrame(image, deviceArea(bar), kBarFrame);
  }
}

INSTANTIATE_TEST_SUITE_P(Scalings, ControlFramesTest, ::testing::Values(1.0, 1.25, 1.5, 2.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return "Percent" + std::to_string(static_cast<int>(std::lround(info.param * 100)));
                         });

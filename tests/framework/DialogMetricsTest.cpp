/*
 * Checks the percentages by which a dialog's pixels differ from the standard font and resolution,
 * and the key state bits for Caps Lock. The ratio is tested first as plain arithmetic on given
 * base units, then on real widgets of the offscreen platform. The Caps Lock bits are tested
 * through an override that stands in for the keyboard and has to be removed afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QWidget>

#include "corvella/SystemInfo.h"
#include "framework/DialogMetrics.h"
#include "framework/KeyboardState.h"

namespace {

TEST(DialogMetrics, RatioFromBaseUnits) {
  // The ratio is the window's units over these, in percent: 10 / 8 and 20 / 16 both give 125.
  const DialogBaseUnits standard{8, 16};
  struct Case {
    int client;
    DialogBaseUnits window;
    int x;
    int y;
  } cases[] = {
      {100, {8, 16}, 100, 100},   // the standard font
      {101, {8, 16}, 100, 100},   // odd extents round like the mapping, not down to 99
      {333, {8, 16}, 100, 100},
      {0, {8, 16}, 100, 100},     // an empty client counts as one pixel
      {100, {10, 20}, 125, 125},  // the same font at 120 dpi
      {400, {10, 20}, 125, 125},
      {100, {16, 32}, 200, 200},  // a font of twice the size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "client " << c.client << ", units " << c.window.x << "x" << c.window.y);
    EXPECT_EQ(DialogPixelRatioX(c.client, c.window, standard), c.x);
    EXPECT_EQ(DialogPixelRatioY(c.client, c.window, standard), c.y);
  }
  // Standard units of zero must not lead to a division by zero; the answer is 100.
  EXPECT_EQ(DialogPixelRatioX(100, {8, 16}, {0, 0}), 100);
}

TEST(DialogMetrics, StandardScreenAndFontGiveOneHundred) {
  // Fatal because the values of 100 below hold only at 96 dpi.
  ASSERT_EQ(GetScreenLogicalDpiX(), 96) << "the offscreen screen is expected at the standard resolution";
  EXPECT_EQ(IsWindowsFontSettingDefault(), 1);
  EXPECT_EQ(GetDialogPixelRatioX(nullptr), 100);
  EXPECT_EQ(GetDialogPixelRatioY(nullptr), 100);
  QWidget window;
  window.resize(300, 200);
  EXPECT_EQ(GetDialogPixelRatioX(&window), 100);
  EXPECT_EQ(GetDialogPixelRatioY(&window), 100);
}

TEST(DialogMetrics, LargerDialogFontRaisesTheRatio) {
  QWidget window;
  window.resize(300, 200);
  QFont font = QApplication::font();
  font.setPointSizeF(font.pointSizeF() * 2);
  window.setFont(font);
  // Glyph sizes need not double exactly with the point size, so a band around 200 is accepted.
  EXPECT_GE(GetDialogPixelRatioX(&window), 180);
  EXPECT_LE(GetDialogPixelRatioX(&window), 220);
  EXPECT_GE(GetDialogPixelRatioY(&window), 180);
  EXPECT_LE(GetDialogPixelRatioY(&window), 220);
}

TEST(KeyboardState, CapsLockBitsFollowTheState) {
  struct Case {
    CapsLockState state;
    int bits;
  } cases[] = {
      {{true, true, false}, 0x0001},
      {{true, true, true}, 0x8001},
      {{true, false, true}, 0x8000},
      {{true, false, false}, 0},
      {{false, true, false}, 0},  // unknown never warns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state.known << c.state.locked << c.state.held);
    SetCapsLockStateOverride(c.state);
    EXPECT_EQ(GetCapsLockKeyState(), c.bits);
  }
  // The override outlasts the loop, so it is cleared before the real platform is asked and before
  // other tests run.
  SetCapsLockStateOverride(std::nullopt);
  // The offscreen platform has no keyboard to ask.
  EXPECT_FALSE(QueryCapsLockState().known);
  EXPECT_EQ(GetCapsLockKeyState(), 0);
}

}  // namespace

/*
 * Follows a bitmap from its handle to the painted background of a dialog. The fixture makes a new
 * modeless dialog and loads one bitmap for each test; a test subclasses the window first, then
 * sets the bitmap. The results are read from the window's BitmapDialog_ properties, which hold the
 * state shared by those calls, and from the window's size, its painted pixels and the brushes
 * handed out for its controls.
 */
#include "BitmapDialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "CDialogEx.h"
#include "corvella/Resources.h"
#include "corvella/SystemInfo.h"
#include "framework/WindowProps.h"
#include "support/TestTemplates.h"

namespace {

constexpr int kAboutSkin = 2046;

// A modeless dialog on the test template, and the About skin, for each test.
class BitmapDialogTest : public ::testing::Test {
 protected:
  // The test templates are put in use before Create, which needs template 60001. A fatal failure
  // here makes gtest skip the test body, so the tests use m_window and m_skin without checking
  // them.
  void SetUp() override {
    UseTestDialogTemplates();
    ASSERT_TRUE(m_dialog.Create());
    m_window = m_dialog.GetSafeHwnd();
    m_skin = Corvella_LoadBitmap(kAboutSkin);
    ASSERT_NE(m_skin, nullptr);
  }
  void TearDown() override {
    // The window goes before the bitmap, because its properties can still hold m_skin as the
    // current handle.
    m_dialog.DestroyWindow();
    Corvella_DeleteBitmap(m_skin);
  }

  // The colour of the window's own painting at point.
  QColor Painted(QPoint point) { return m_window->grab().toImage().pixelColor(point); }

  CDialogEx m_dialog{60001, nullptr};
  HWND m_window = nullptr;
  HBITMAP m_skin = nullptr;
};

}  // namespace

TEST_F(BitmapDialogTest, SubclassingTwiceInstallsOnce) {
  BitmapDialog_Subclass(m_window);
  // The stored pointer identifies the first installation, so a second one would show as a changed
  // pointer or as a second child object.
  void* skin = GetProp(m_window, "BitmapDialog_DefaultWindowProc");
  BitmapDialog_Subclass(m_window);
  EXPECT_NE(skin, nullptr);
  EXPECT_EQ(GetProp(m_window, "BitmapDialog_DefaultWindowProc"), skin);
  EXPECT_EQ(m_window->findChildren<QObject*>("BitmapDialog_Skin").size(), 1);
}

TEST_F(BitmapDialogTest, ModeOneSizesTheClientAreaToTheBitmapTimesTheRatio) {
  BitmapDialog_Subclass(m_window);
  // A larger font makes the ratios differ from 100, as large system fonts do.
  QFont large = m_window->font();
  large.setPointSizeF(large.pointSizeF() * 1.5);
  // The font has to be in place before the ratios are read, so that the expected size and
  // SetBitmap work from the same ratios.
  m_window->setFont(large);
  const int ratioX = GetDialogPixelRatioX(m_window);
  const int ratioY = GetDialogPixelRatioY(m_window);
  EXPECT_GT(ratioX, 100);
  BitmapDialog_SetBitmap(m_window, m_skin, 1);
  // The product is formed before the integer division, which cuts off the fraction: ratios of 150
  // and 140 would give 420 * 150 / 100 = 630 by 280 * 140 / 100 = 392.
  EXPECT_EQ(m_window->size(), QSize(420 * ratioX / 100, 280 * ratioY / 100));
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(GetProp(m_window, "BitmapDialog_Active")), 1);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(GetProp(m_window, "BitmapDialog_Mode")), 1);
  EXPECT_EQ(GetProp(m_window, "BitmapDialog_hBitmapNew"), nullptr);
  EXPECT_EQ(GetProp(m_window, "BitmapDialog_hBitmap"), m_skin);
  EXPECT_NE(GetProp(m_window, "BitmapDialog_hDCBitmap"), nullptr);
}

TEST_F(BitmapDialogTest, TheSkinIsTheBackgroundAndStaticsAreTransparentOverIt) {
  const QSize before = m_window->size();
  const QColor plain = Painted(QPoint(2, 2));
  BitmapDialog_Subclass(m_window);
  BitmapDialog_SetBitmap(m_window, m_skin, 0);
  EXPECT_EQ(m_window->size(), before);  // other modes keep the size and stretch the bitmap

  const QImage skin = Corvella_GetBitmapImage(m_skin)->scaled(before, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QColor painted = Painted(QPoint(2, 2));
  EXPECT_NE(painted, plain);
  // The reference is scaled separately from the painting, so a channel may differ by up to 8.
  EXPECT_LE(std::abs(painted.red() - skin.pixelColor(2, 2).red()), 8);
  EXPECT_LE(std::abs(painted.blue() - skin.pixelColor(2, 2).blue()), 8);

  auto* label = m_dialog.GetDlgItem(1001);
  auto* button = m_dialog.GetDlgItem(1003);
  // Filling is turned on after the first SetBitmap, so the check below proves that a further call
  // treats the child controls again.
  label->setAutoFillBackground(true);
  BitmapDialog_SetBitmap(m_window, m_skin, 0);
  EXPECT_FALSE(label->autoFillBackground());
  EXPECT_EQ(BitmapDialog_CtlColor(m_window, QBrush(Qt::red), label, CTLCOLOR_STATIC).style(), Qt::NoBrush);
  EXPECT_EQ(BitmapDialog_CtlColor(m_window, QBrush(Qt::red), m_dialog.GetDlgItem(1004), CTLCOLOR_STATIC).style(),
            Qt::NoBrush);
  EXPECT_EQ(BitmapDialog_CtlColor(m_window, QBrush(Qt::red), button, CTLCOLOR_BTN), QBrush(Qt::red));
  // The message code alone does not decide: 1005 keeps its brush although it is asked for with the
  // same code as the labels.
  EXPECT_EQ(BitmapDialog_CtlColor(m_window, QBrush(Qt::red), m_dialog.GetDlgItem(1005), CTLCOLOR_STATIC),
            QBrush(Qt::red));
}

TEST_F(BitmapDialogTest, WithoutAPreparedSkinNothingIsPaintedOver) {
  // The image only gives the painter a surface; the test looks at what BitmapDialog_Paint returns,
  // not at pixels.
  QImage target(10, 10, QImage::Format_ARGB32);
  QPainter painter(&target);
  EXPECT_FALSE(BitmapDialog_Paint(m_window, &painter));
  BitmapDialog_Subclass(m_window);
  EXPECT_FALSE(BitmapDialog_Paint(m_window, &painter));
  // A handle released before the skin could read it leaves the window's own background.
  HBITMAP released = Corvella_LoadBitmap(kAboutSkin);
  Corvella_DeleteBitmap(released);
  BitmapDialog_SetBitmap(m_window, released, 0);
  EXPECT_FALSE(BitmapDialog_Paint(m_window, &painter));
  // The brush does not depend on a prepared skin: the label gets NoBrush although nothing was
  // painted.
  EXPECT_EQ(BitmapDialog_CtlColor(m_window, QBrush(Qt::red), m_dialog.GetDlgItem(1001), CTLCOLOR_STATIC).style(),
            Qt::NoBrush);
}

TEST_F(BitmapDialogTest, ResizingRestretchesTheSkin) {
  BitmapDialog_Subclass(m_window);
  BitmapDialog_SetBitmap(m_window, m_skin, 0);
  // This same object is read again after the resize, so the skin has to refill the pixmap in place
  // rather than store a new one.
  auto* prepared = static_cast<QPixmap*>(GetProp(m_window, "BitmapDialog_hDCBitmap"));
  ASSERT_NE(prepared, nullptr);
  m_window->setFixedSize(500, 400);
  // Qt holds back the resize event of a hidden widget until it is shown, so without this the skin
  // would not learn of the new size.
  m_window->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(prepared->size(), QSize(500, 400));
}

#include "corvella/CCorvella_SplashScreen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "corvella/Resources.h"
#include "corvella/SystemInfo.h"
#include "support/DialogDriver.h"

namespace {

constexpr int kSplashTemplate = 131;
const QSize kBitmapSize(300, 180);
const QColor kBitmapColour(30, 90, 160);

// The splash windows that exist now (shown or not).
std::vector<QWidget*> SplashWindows() {
  std::vector<QWidget*> found;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->property("templateId").toInt() == kSplashTemplate) found.push_back(window);
  return found;
}

// A product's splash bitmap: a plain PNG made in memory.
HBITMAP MakeSplashBitmap() {
  QImage image(kBitmapSize, QImage::Format_RGB32);
  image.fill(kBitmapColour);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return Corvella_LoadBitmapFromData(png.constData(), static_cast<std::size_t>(png.size()));
}

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

TEST(SplashScreenTest, NoBitmapOrAnUnknownOneMakesNoWindowAndShowAndHideDoNothing) {
  HBITMAP released = MakeSplashBitmap();
  Corvella_DeleteBitmap(released);
  for (HBITMAP bitmap : {static_cast<HBITMAP>(nullptr), released}) {
    SCOPED_TRACE(bitmap == nullptr ? "null" : "released");
    QWidget owner;
    CCorvella_SplashScreen splash(bitmap, &owner);
    EXPECT_TRUE(SplashWindows().empty());
    splash.Show();
    Settle();
    EXPECT_TRUE(SplashWindows().empty());
    splash.Hide();
    EXPECT_TRUE(SplashWindows().empty());
  }
}

TEST(SplashScreenTest, TakesTheBitmapsSizeCentredAboveEverythingAndShowsAndHides) {
  HBITMAP bitmap = MakeSplashBitmap();
  ASSERT_NE(bitmap, nullptr);
  auto splash = std::make_unique<CCorvella_SplashScreen>(bitmap, nullptr);
  // The window has copied the pixels: the product may let its bitmap go at once.
  Corvella_DeleteBitmap(bitmap);
  const std::vector<QWidget*> windows = SplashWindows();
  ASSERT_EQ(windows.size(), 1u);
  QPointer<QWidget> window = windows[0];
  EXPECT_FALSE(window->isVisible()) << "shown only by Show";
  EXPECT_EQ(window->size(), QSize(kBitmapSize.width() * GetDialogPixelRatioX(window) / 100,
                                  kBitmapSize.height() * GetDialogPixelRatioY(window) / 100));
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::SplashScreen) << "no taskbar entry";
  EXPECT_TRUE(flags & Qt::FramelessWindowHint);
  EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    splash->Show();
    Settle();
    EXPECT_TRUE(window->isVisible());
    splash->Hide();
    Settle();
    EXPECT_FALSE(window->isVisible());
  }
  splash->Show();
  Settle();
  const QRect area = window->screen()->availableGeometry();
  const QPoint offCentre = window->frameGeometry().center() - area.center();
  EXPECT_LE(offCentre.manhattanLength(), 2) << "centred on the screen";
  EXPECT_EQ(window->grab().toImage().pixelColor(window->width() / 2, window->height() / 2), kBitmapColour);

  // Only the product ends it: keys and the window manager's close leave it up.
  for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_F1, Qt::Key_Space}) {
    QTest::keyClick(window, static_cast<Qt::Key>(key));
    Settle();
    EXPECT_TRUE(window->isVisible()) << key;
  }
  window->close();
  Settle();
  EXPECT_TRUE(window->isVisible()) << "close";
  EXPECT_TRUE(QApplication::activeModalWidget() == nullptr) << "F1 opened nothing";

  splash.reset();
  Settle();
  EXPECT_TRUE(window.isNull()) << "the window goes with the object";
  EXPECT_TRUE(SplashWindows().empty());
}

TEST(SplashScreenTest, BelongsToItsOwnerAndSurvivesIt) {
  HBITMAP bitmap = MakeSplashBitmap();
  auto owner = std::make_unique<QWidget>();
  owner->show();
  owner->activateWindow();
  Settle();
  {
    CCorvella_SplashScreen splash(bitmap, owner.get());
    const std::vector<QWidget*> windows = SplashWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->parentWidget(), owner.get());
    splash.Show();
    Settle();
    EXPECT_TRUE(windows[0]->isVisible());
    // The product's window keeps the focus (the offscreen platform activates every window it
    // shows, so only the request can be seen here).
    EXPECT_TRUE(windows[0]->testAttribute(Qt::WA_ShowWithoutActivating));
    // The owner may go first; the splash object then has nothing left to show or hide.
    owner.reset();
    Settle();
    EXPECT_TRUE(SplashWindows().empty());
    splash.Hide();
    splash.Show();
  }
  Corvella_DeleteBitmap(bitmap);
}

/*
 * Drives CButtonEx with synthetic Qt events and checks what comes back: clicks counted through the
 * clicked signal, or colours read from a picture of the widget. No window is shown; events go
 * straight to the button through sendEvent and Painted renders it on request, so a picture shows
 * the state set just before it. The colour tests put the button on a black host, where an unfilled
 * face shows up as black. The icon and bitmap test releases the handles it loads and then checks
 * that the button refuses them.
 */
#include "CButtonEx.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <memory>
#include <string>
#include <vector>

#include "ControlEvents.h"

namespace {

// QColor takes red first, while SetColors takes blue in the high byte: 0x0000FF there paints kRed
// and 0xFF0000 paints kBlue.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

// Hands the widget an enter event at its centre, so hovering can be tested without a real pointer.
void Enter(QWidget& widget) {
  const QPointF inside(widget.width() / 2, widget.height() / 2);
  QEnterEvent event(inside, inside, QPointF(widget.mapToGlobal(inside)));
  QApplication::sendEvent(&widget, &event);
}

void Leave(QWidget& widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(&widget, &event);
}

// A double click reaches a widget as press, release, double-click press, release. The third event
// has to count as a press, or fast clicking would lose every second click.
TEST(ButtonExTest, ClickNeedsPressAndReleaseInside) {
  enum Kind { kPress, kRelease, kMove, kDoubleClick };
  struct Step {
    Kind kind;
    QPoint where;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int clicks;
  };
  // The button is 100 by 30, so (99, 29) is its last pixel, (150, 15) lies past the right edge and
  // (50, -3) above the top.
  const QPoint inside(50, 15);
  const QPoint corner(99, 29);
  const QPoint outside(150, 15);
  const QPoint above(50, -3);
  const Case cases[] = {
      {"pressed and released inside", {{kPress, inside}, {kRelease, inside}}, 1},
      {"released in the last pixel", {{kPress, inside}, {kRelease, corner}}, 1},
      {"dragged outside and released there", {{kPress, inside}, {kMove, outside}, {kRelease, outside}}, 0},
      {"released just above", {{kPress, inside}, {kMove, above}, {kRelease, above}}, 0},
      {"dragged out and back in", {{kPress, inside}, {kMove, outside}, {kMove, inside}, {kRelease, inside}}, 1},
      {"pressed outside, released inside", {{kPress, outside}, {kRelease, inside}}, 0},
      {"double click", {{kPress, inside}, {kRelease, inside}, {kDoubleClick, inside}, {kRelease, inside}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new button, so a press left over from one case cannot affect the next.
    CButtonEx button("OK");
    button.resize(100, 30);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case kPress: Press(button, step.where); break;
        case kRelease: Release(button, step.where); break;
        case kMove: MoveHeld(button, step.where); break;
        case kDoubleClick: DoubleClickPress(button, step.where); break;
      }
    }
    // Whatever the path of the pointer, the button must not stay down after the release.
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_FALSE(button.isDown());
  }

  // sendEvent delivers the mouse events to a disabled button too, so it is the button that has to
  // ignore them.
  CButtonEx disabled("OK");
  disabled.resize(100, 30);
  disabled.setEnabled(false);
  int clicks = 0;
  QObject::connect(&disabled, &QAbstractButton::clicked, [&clicks] { ++clicks; });
  Press(disabled, inside);
  Release(disabled, inside);
  EXPECT_EQ(clicks, 0);
}

// A button over a black background, as over a dark skin.
struct ButtonOnBlack {
  // The button covers x 10 to 129 and y 10 to 39 of the host; the pixel positions in the tests
  // below rely on this. Large bold text leaves pixels of the pure text colour inside the strokes,
  // which the exact colour counts need.
  ButtonOnBlack() : button("Save", &host) {
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, kBlack);
    host.setPalette(palette);
    host.setAutoFillBackground(true);
    host.resize(140, 50);
    button.setGeometry(10, 10, 120, 30);
    QFont font = button.font();
    font.setPixelSize(16);
    font.setBold(true);
    button.setFont(font);
  }
  QImage Image() { return Painted(host); }
  // The host must be declared before the button: it is then constructed before it becomes the
  // parent, and the button is destroyed first and leaves the host, which would otherwise delete a
  // member as its child.
  QWidget host;
  CButtonEx button;
};

TEST(ButtonExTest, ColoursFrameTextAndNoFillOverTheBackground) {
  ButtonOnBlack fixture;
  CButtonEx& button = fixture.button;
  // Values are 0x00BBGGRR: red text, green frame, nothing filled, blue under the pointer.
  button.SetColors(3, 1, 0x0000FF, 0x00FF00, CButtonEx::kNoFill, 0xFF0000);
  // Pixels (10, 10) and (129, 39) are opposite corners of the frame; (13, 13) lies inside it,
  // clear of the text.
  QImage image = fixture.Image();
  EXPECT_EQ(ColorText(image.pixelColor(10, 10)), ColorText(kGreen));
  EXPECT_EQ(ColorText(image.pixelColor(129, 39)), ColorText(kGreen));
  EXPECT_EQ(ColorText(image.pixelColor(13, 13)), ColorText(kBlack)) << "the face is not filled";
  EXPECT_GT(CountPixels(image, kRed), 10);
  EXPECT_EQ(CountPixels(image, kBlue), 0);

  Enter(button);
  ASSERT_TRUE(button.IsHovering());
  image = fixture.Image();
  EXPECT_EQ(ColorText(image.pixelColor(10, 10)), ColorText(kBlue));
  // A one-pixel outline of 120 by 30 has 2 * 120 + 2 * 30 - 4 = 296 pixels, the corners counted
  // once. More than 306 blue ones means that the text has turned blue along with the frame.
  EXPECT_GT(CountPixels(image, kBlue), 10 + 2 * 120 + 2 * 30 - 4);
  EXPECT_EQ(CountPixels(image, kRed), 0);
  Leave(button);
  EXPECT_FALSE(button.IsHovering());
  EXPECT_EQ(CountPixels(fixture.Image(), kBlue), 0);

  // A face colour fills; the colours left out stay as they were.
  button.SetColors(3, 1, std::nullopt, std::nullopt, 0x00FFFF);
  image = fixture.Image();
  const QColor yellow(255, 255, 0);
  EXPECT_EQ(ColorText(image.pixelColor(13, 13)), ColorText(yellow));
  EXPECT_EQ(ColorText(image.pixelColor(10, 10)), ColorText(kGreen));
  EXPECT_GT(CountPixels(image, kRed), 10);

  // Pressed, the face darkens and the content moves by a pixel.
  const QRect upBox = PixelsBox(image, kRed);
  // upBox was measured with the button up; the same text must now fill a box of equal size, one
  // pixel right and down.
  button.setDown(true);
  image = fixture.Image();
  EXPECT_EQ(ColorText(image.pixelColor(13, 13)), ColorText(yellow.darker(112)));
  EXPECT_EQ(PixelsBox(image, kRed), upBox.translated(1, 1));
  // The button has to come up again, or the last check would meet the darkened face.
  button.setDown(false);

  // Style 0 draws no frame.
  button.SetColors(0, 0);
  // With no frame the face reaches the corner pixel, still yellow because SetColors was given no
  // colours.
  EXPECT_EQ(ColorText(fixture.Image().pixelColor(10, 10)), ColorText(yellow));
}

TEST(ButtonExTest, DisabledButtonsAreGreyed) {
  ButtonOnBlack fixture;
  CButtonEx& button = fixture.button;
  button.SetColors(3, 1, 0x0000FF, 0x00FF00, CButtonEx::kNoFill, 0xFF0000);
  button.setEnabled(false);
  // A disabled button must not take on the hover colour even when the pointer enters it.
  Enter(button);
  const QImage image = fixture.Image();
  EXPECT_EQ(CountPixels(image, kRed), 0);
  EXPECT_EQ(CountPixels(image, kGreen), 0);
  EXPECT_EQ(CountPixels(image, kBlue), 0);
  // Still there, dimmed towards the background.
  EXPECT_GT(CountPixels(image, QColor(110, 0, 0), 12), 10);
  // On black the green of the frame drops from 255 to about 110, give or take 2 in each channel.
  EXPECT_LE(ColorDistance(image.pixelColor(10, 10), QColor(0, 110, 0)), 2);
}

TEST(ButtonExTest, IconsAndBitmapsAreCopiedFromLibraryHandles) {
  CButtonEx button("Diagnostics report");
  button.resize(button.sizeHint());
  const int plain = button.sizeHint().width();
  const QImage without = Painted(button);

  HICON icon = Corvella_LoadIconSmall(128);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(button.SetIcon(icon));
  // The icon asks for 16 + 6 = 22 more pixels, so the button is resized again before the second
  // picture.
  EXPECT_EQ(button.sizeHint().width(), plain + 16 + 6);
  Corvella_DestroyIcon(icon);  // the button paints its own copy
  button.resize(button.sizeHint());
  const QImage with = Painted(button);
  // The two pictures differ in width, which alone would make them unequal; only the first 40
  // columns of each are compared.
  EXPECT_NE(with.copy(0, 0, 40, with.height()), without.copy(0, 0, 40, without.height()));

  // A refused handle also takes away the icon set before, so the width falls back to plain. A null
  // handle is accepted and means no icon.
  EXPECT_FALSE(button.SetIcon(icon)) << "a released handle is unknown";
  EXPECT_EQ(button.sizeHint().width(), plain);
  EXPECT_TRUE(button.SetIcon(nullptr));

  // A bitmap face: its top-left colour is transparent, so the face shows there.
  HBITMAP bitmap = Corvella_LoadBitmap(2023);
  ASSERT_NE(bitmap, nullptr);
  const QImage* source = Corvella_GetBitmapImage(bitmap);
  ASSERT_NE(source, nullptr);
  const QColor key = source->pixelColor(0, 0);
  const int keyPixels = CountPixels(*source, key);
  // With only a few pixels of the key colour, the transparency checks below would prove little.
  ASSERT_GT(keyPixels, 100);
  // The face has no text and no frame, so green can only come from its fill. Every key pixel of
  // the bitmap must let it through, hence at least keyPixels green ones.
  CButtonEx face;
  face.SetColors(0, 0, std::nullopt, std::nullopt, 0x00FF00);
  EXPECT_TRUE(face.SetBitmap(bitmap));
  face.resize(source->width() + 20, source->height() + 10);
  const QImage painted = Painted(face);
  EXPECT_EQ(CountPixels(painted, key), 0);
  EXPECT_GE(CountPixels(painted, kGreen), keyPixels);
  Corvella_DeleteBitmap(bitmap);
  EXPECT_FALSE(face.SetBitmap(bitmap));
}

TEST(ButtonExTest, IsAPushButtonNamedCButtonExWithTheHandCursor) {
  CButtonEx button;
  EXPECT_STREQ(button.metaObject()->className(), "CButtonEx");
  EXPECT_NE(qobject_cast<QPushButton*>(&button), nullptr);
  EXPECT_EQ(button.GetDrawStyle(), 3);

  HICON hand = Corvella_LoadCursor(129);
  int x = -1;
  int y = -1;
  const QImage* image = Corvella_GetIconImage(hand, &x, &y);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(button.cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(button.cursor().hotSpot(), QPoint(x, y));
  // QImage compares unequal when the formats differ, so both sides are brought to ARGB32 first.
  EXPECT_EQ(button.cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
            image->convertToFormat(QImage::Format_ARGB32));
  Corvella_DestroyIcon(hand);
}

}  // namespace

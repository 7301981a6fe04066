// The demo's page of the custom controls: finished in every language, and written as a picture
// per language by the demo program itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <string>
#include <vector>

#include "CGradientProgressCtrl.h"
#include "ControlsPage.h"
#include "corvella/Language.h"
#include "support/CStrText.h"
#include "support/ChildProcess.h"
#include "support/ScopedThreadLocale.h"
#include "support/TestEnvironment.h"

namespace {

// Language numbers run from 0 to 5, and the texts of number 0 are what the others are compared
// with.
constexpr std::uint16_t kLanguages = 6;

// Names a widget in a failure message by its class and, for a label or a button, its text: QLabel
// "Half". Other widgets are told apart by their class alone.
std::string Describe(const QWidget* widget) {
  std::string name = widget->metaObject()->className();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) name += " \"" + label->text().toStdString() + "\"";
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
    name += " \"" + button->text().toStdString() + "\"";
  return name;
}

// Every text a widget shows fits it, and no two widgets side by side cover one another.
void ExpectLaidOutCleanly(const QWidget& parent) {
  // Only visible direct children are compared: their geometries share the parent's coordinates,
  // while a child that is a window of its own is placed on the screen instead.
  std::vector<const QWidget*> shown;
  for (const QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isVisible() && !child->isWindow()) shown.push_back(child);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const QWidget* widget = shown[i];
    SCOPED_TRACE(Describe(widget));
    EXPECT_GE(widget->width(), widget->minimumSizeHint().width());
    EXPECT_GE(widget->height(), widget->minimumSizeHint().height());
    EXPECT_GE(widget->width(), widget->minimumWidth());
    EXPECT_GE(widget->height(), widget->minimumHeight());
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (label != nullptr && label->wordWrap()) {
      // The height of wrapped text depends on the width it got, so the label is asked with its
      // actual width; its size hint assumes a width of its own choosing.
      EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    } else if (label != nullptr || qobject_cast<const QAbstractButton*>(widget) != nullptr) {
      // Text that does not wrap needs the whole size hint: a narrower label or button would cut it
      // off.
      EXPECT_GE(widget->width(), widget->sizeHint().width());
      EXPECT_GE(widget->height(), widget->sizeHint().height());
    }
    // Starting at i + 1 compares each pair once. Widgets that merely touch pass: one 10 wide at x
    // = 0 covers columns 0 to 9, and its neighbour at x = 10 does not intersect it.
    for (std::size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(widget->geometry().intersects(shown[j]->geometry())) << "overlaps " << Describe(shown[j]);
    // Children are measured in the coordinates of this widget, so each level is checked
    // separately. The traces pile up on the way down and give the path to the widget that fails.
    ExpectLaidOutCleanly(*widget);
  }
}

// The fixed order makes an index stand for the same text in each language: "text 3" in a failure
// is t.full. A text left out of this list is not checked for translation.
std::vector<QString> AllTexts(const ControlsSampleTexts& t) {
  return {t.bars,    t.empty,      t.half,     t.full,       t.value,    t.vertical, t.busy,
          t.buttons, t.standard,   t.icon,     t.ownColors,  t.noFill,   t.disabled, t.hoverNote,
          t.fields,  t.dropTarget, t.dropHint, t.dragSource, t.dragText, t.password, t.passwordNote};
}

TEST(ControlsPageTest, EveryLanguageIsTranslatedAndLaidOutWithoutClippingOrOverlap) {
  ScopedThreadLocale keepLocale;
  const std::vector<QString> english = AllTexts(ControlsPageTexts(0));
  for (std::uint16_t language = 0; language < kLanguages; ++language) {
    SCOPED_TRACE(Text(LanguageCode(language)));
    const std::vector<QString> texts = AllTexts(ControlsPageTexts(language));
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_FALSE(texts[i].isEmpty()) << "text " << i;
      if (language != 0) {
        // The comparison is by spelling, so a translation that equals the English word fails as
        // well.
        EXPECT_NE(texts[i], english[i]) << "text " << i << " is not translated";
      }
    }

    // The page takes no language argument, so the language has to be set before the page is built.
    ASSERT_EQ(SetLanguage(language, 0), 0u);
    ControlsPage page(nullptr);
    page.show();
    // Geometry is read only after the pending show and layout events have been handled; before
    // that the children may not have their final places.
    QApplication::processEvents();
    ExpectLaidOutCleanly(page);
    EXPECT_TRUE(page.Sample()->IsAnimating());
    page.close();
  }
}

#ifdef CORVELLA_DEMO_TOOL

// Where a widget of the page lies in a picture of the page.
QRect InPage(const QWidget& widget, const QWidget& page) {
  // mapTo adds up the offsets through all parents in between, so nested widgets work too; page
  // must be an ancestor of widget.
  return QRect(widget.mapTo(&page, QPoint(0, 0)), widget.size());
}

// The largest difference in a single channel, from 0 to 255: (10, 20, 30) and (10, 70, 35) are 50
// apart.
int Distance(QColor a, QColor b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// A colour on the way from one colour to another, channel by channel (with a little slack for
// rounding).
bool Between(QColor color, QColor from, QColor to) {
  // The order of the two ends does not matter: 200 and 100 accept 98 to 202 either way. Each
  // channel is judged alone, so a colour need not lie exactly on the line between the two.
  auto within = [](int value, int a, int b) { return value >= std::min(a, b) - 2 && value <= std::max(a, b) + 2; };
  return within(color.red(), from.red(), to.red()) && within(color.green(), from.green(), to.green()) &&
         within(color.blue(), from.blue(), to.blue());
}

TEST(ControlsPageTest, DemoWritesAPictureOfThePageInEveryLanguage) {
  const std::string folder = TestHome() + "/demo-output";
  const std::string errors = TestHome() + "/demo-errors.txt";
  int output = -1;
  const pid_t pid = StartProgram({CORVELLA_DEMO_TOOL, "--no-window", "--out", folder}, {}, &output, errors.c_str());
  ASSERT_GT(pid, 0);
  // The output is read to its end before the wait, since a demo blocked on a full pipe would never
  // exit.
  const std::string printed = ReadToEnd(output);
  ASSERT_EQ(WaitExitCode(pid), 0) << printed;

  ScopedThreadLocale keepLocale;
  for (std::uint16_t language = 0; language < kLanguages; ++language) {
    const std::string code = Text(LanguageCode(language));
    SCOPED_TRACE(code);
    const std::string path = folder + "/dialog-controls-" + code + ".png";
    EXPECT_NE(printed.find("wrote " + path), std::string::npos);
    for (const char* password : {"get-password", "set-password"})
      EXPECT_NE(printed.find("wrote " + folder + "/dialog-" + password + "-" + code + ".png"), std::string::npos);
    const QImage picture(QString::fromStdString(path));
    ASSERT_FALSE(picture.isNull()) << path;

    // The same page built here tells where its bars lie in the picture.
    ASSERT_EQ(SetLanguage(language, 0), 0u);
    ControlsPage page(nullptr);
    page.show();
    QApplication::processEvents();
    // Positions measured on this page hold in the picture only if both have the same size.
    ASSERT_EQ(picture.size(), page.size());

    const CGradientProgressCtrl& half = *page.Sample()->GetBar(CControlsSample::Bar::Half);
    // Two pixels come off each side to keep the samples away from the bar's edge.
    const QRect halfBar = InPage(half, page).adjusted(2, 2, -2, -2);
    const int middle = halfBar.center().y();
    const QColor background = half.GetBkColor();
    // With an inner width of 200 the samples lie 50 and 150 pixels from the left, well to either
    // side of the halfway mark.
    const QColor filled = picture.pixelColor(halfBar.left() + halfBar.width() / 4, middle);
    EXPECT_TRUE(Between(filled, half.GetFirstColor(), half.GetSecondColor()))
        << filled.name().toStdString() << " is no colour of the gradient";
    // Needed beside the gradient check, which a background lying between the two gradient colours
    // would pass as well.
    EXPECT_GT(Distance(filled, background), 40);
    EXPECT_EQ(picture.pixelColor(halfBar.left() + halfBar.width() * 3 / 4, middle), background);

    const CGradientProgressCtrl& busy = *page.Sample()->GetBar(CControlsSample::Bar::Busy);
    const QRect busyBar = InPage(busy, page).adjusted(2, 2, -2, -2);
    // Counts along one row through the middle of the bar, each comparison adding 0 or 1. The
    // background is the half bar's, so the count relies on both bars sharing that colour.
    int blockPixels = 0;
    for (int x = busyBar.left(); x <= busyBar.right(); ++x)
      blockPixels += Distance(picture.pixelColor(x, busyBar.center().y()), background) > 40;
    EXPECT_GT(blockPixels, CGradientProgressCtrl::kBusyChunk) << "the busy block is not in the picture";
    EXPECT_LT(blockPixels, busyBar.width() / 2) << "the busy bar looks filled";
    page.close();
  }
}

#endif

}  // namespace

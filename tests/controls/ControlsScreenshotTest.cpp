// The controls in their states, as a dialog shows them, saved per language for a look.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "CButtonEx.h"
#include "CControlsSample.h"
#include "CDragDropEdit.h"
#include "CGradientProgressCtrl.h"
#include "ControlEvents.h"
#include "PasswordQuality.h"
#include "corvella/Language.h"
#include "corvella/Passwords.h"
#include "corvella/Resources.h"
#include "support/CStrText.h"
#include "support/ScopedThreadLocale.h"

namespace {

QString Loaded(int id) {
  return QString::fromUtf8(static_cast<const char*>(Corvella_LoadString(id)));
}

void Hover(QWidget& widget) {
  const QPointF inside(widget.width() / 2, widget.height() / 2);
  QEnterEvent event(inside, inside, QPointF(widget.mapToGlobal(inside)));
  QApplication::sendEvent(&widget, &event);
}

// Everything the panel holds that a test checks afterwards.
struct Panel {
  QWidget window;
  CControlsSample* sample = nullptr;
  std::vector<QLabel*> labels;
};

QLabel* AddLabel(Panel& panel, QGridLayout* grid, const QString& text, int row, int column, int columns = 1) {
  auto* label = new QLabel(text);
  grid->addWidget(label, row, column, 1, columns);
  panel.labels.push_back(label);
  return label;
}

void Build(Panel& panel) {
  auto* layout = new QVBoxLayout(&panel.window);

  // The controls in their states, without captions: only the library's own button texts.
  panel.sample = new CControlsSample(ControlsSampleTexts{});
  layout->addWidget(panel.sample);
  // Looks the pointer gives a button, which a still picture gets only by asking.
  using Button = CControlsSample::Button;
  Hover(*panel.sample->GetButton(Button::Cancel));
  Hover(*panel.sample->GetButton(Button::SkinOk));
  panel.sample->GetButton(Button::OwnYes)->setDown(true);

  // The sample's password with its quality, as the new-password dialog shows them.
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  const CStr password = panel.sample->GetField(CControlsSample::Field::Password)->GetText();
  const unsigned bits = GetPasswordQualityBits(password);
  auto* quality = new CGradientProgressCtrl;
  quality->SetRange(0, 128);
  quality->SetPos(static_cast<int>(bits));
  grid->addWidget(quality, 0, 0);
  AddLabel(panel, grid, Loaded(9101).replace(QLatin1String("%i"), QString::number(bits)), 0, 1);
  AddLabel(panel, grid, QString::fromUtf8(static_cast<const char*>(Corvella_GetPasswordQualityText(bits))), 1, 0, 2);
}

TEST(ControlsScreenshotTest, ControlsInTheirStatesInEveryLanguage) {
  ScopedThreadLocale keepLocale;
  for (std::uint16_t language = 0; language < 6; ++language) {
    const std::string code = Text(LanguageCode(language));
    SCOPED_TRACE(code);
    ASSERT_EQ(SetLanguage(language, 0), 0u);
    Panel panel;
    Build(panel);
    panel.window.show();
    QApplication::processEvents();

    // Texts fit: no button or label is narrower than it asks to be.
    for (CButtonEx* button : panel.sample->Buttons()) {
      SCOPED_TRACE(button->text().toStdString());
      EXPECT_GE(button->width(), button->sizeHint().width());
    }
    for (QLabel* label : panel.labels) {
      SCOPED_TRACE(label->text().toStdString());
      EXPECT_GE(label->width(), label->sizeHint().width());
    }
    EXPECT_TRUE(panel.sample->GetBar(CControlsSample::Bar::Busy)->IsBusy());
    EXPECT_FALSE(SaveScreenshot(panel.window, "controls-" + code).empty());
  }
}

TEST(ControlsScreenshotTest, BusyBarMovesOnlyWhileTheSampleShows) {
  CControlsSample sample(ControlsSampleTexts{});
  const CGradientProgressCtrl& busy = *sample.GetBar(CControlsSample::Bar::Busy);
  // Set up so that a picture taken at once shows the block.
  EXPECT_GE(busy.GetBusyOffset(), 0);
  EXPECT_FALSE(sample.IsAnimating());

  sample.show();
  ASSERT_TRUE(sample.IsAnimating());
  const int shown = busy.GetBusyOffset();
  QTest::qWait(CControlsSample::kBusyTickMs * 4);
  EXPECT_NE(busy.GetBusyOffset(), shown);

  sample.hide();
  EXPECT_FALSE(sample.IsAnimating());
  const int hidden = busy.GetBusyOffset();
  QTest::qWait(CControlsSample::kBusyTickMs * 4);
  EXPECT_EQ(busy.GetBusyOffset(), hidden);
}

}  // namespace

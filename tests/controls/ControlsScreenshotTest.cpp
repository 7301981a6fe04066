// The controls in their states, as a dialog shows them, saved per language for a look.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "CButtonEx.h"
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
  std::vector<CButtonEx*> buttons;
  std::vector<QLabel*> labels;
  CGradientProgressCtrl* busy = nullptr;
};

CButtonEx* AddButton(Panel& panel, QBoxLayout* row, int textId) {
  auto* button = new CButtonEx(Loaded(textId));
  row->addWidget(button);
  panel.buttons.push_back(button);
  return button;
}

QLabel* AddLabel(Panel& panel, QGridLayout* grid, const QString& text, int row, int column) {
  auto* label = new QLabel(text);
  grid->addWidget(label, row, column);
  panel.labels.push_back(label);
  return label;
}

void Build(Panel& panel) {
  auto* layout = new QVBoxLayout(&panel.window);

  // Plain buttons: normal, hovered, pressed, disabled, with an icon.
  auto* plain = new QHBoxLayout;
  layout->addLayout(plain);
  AddButton(panel, plain, 9001);
  Hover(*AddButton(panel, plain, 9002));
  AddButton(panel, plain, 9008)->setDown(true);
  AddButton(panel, plain, 9009)->setEnabled(false);
  HICON icon = Corvella_LoadIconSmall(128);
  AddButton(panel, plain, 9025)->SetIcon(icon);
  Corvella_DestroyIcon(icon);

  // Over a dark skin, as the About box sets them: white text, grey frame and hover, no fill.
  auto* skin = new QWidget;
  QPalette dark = skin->palette();
  dark.setColor(QPalette::Window, QColor(24, 44, 78));
  skin->setPalette(dark);
  skin->setAutoFillBackground(true);
  auto* skinRow = new QHBoxLayout(skin);
  layout->addWidget(skin);
  for (int id : {9025, 9001}) {
    CButtonEx* button = AddButton(panel, skinRow, id);
    button->SetColors(3, 1, 0xFFFFFF, 0xC8C8C8, CButtonEx::kNoFill, 0xC8C8C8);
    if (id == 9001) Hover(*button);
  }
  skinRow->addStretch();

  // A password with its quality, as the new-password dialog shows it.
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  auto* password = new CDragDropEdit;
  password->SetDragDropMode(CDragDropEdit::kModeSecret);
  password->setEchoMode(QLineEdit::Password);
  password->SetText("Tr0ub4dor&3x");
  grid->addWidget(password, 0, 0, 1, 2);
  const unsigned bits = GetPasswordQualityBits("Tr0ub4dor&3x");
  auto* quality = new CGradientProgressCtrl;
  quality->SetRange(0, 128);
  quality->SetPos(static_cast<int>(bits));
  grid->addWidget(quality, 1, 0);
  AddLabel(panel, grid, Loaded(9101).replace(QLatin1String("%i"), QString::number(bits)), 1, 1);
  QLabel* verdict = AddLabel(panel, grid, QString::fromUtf8(static_cast<const char*>(Corvella_GetPasswordQualityText(bits))), 2, 0);
  grid->addWidget(verdict, 2, 0, 1, 2);

  // Bars with their texts, full, and busy.
  auto* bars = new QGridLayout;
  layout->addLayout(bars);
  struct Bar {
    unsigned style;
    int position;
  };
  const Bar kinds[] = {{CGradientProgressCtrl::kStylePercent, 25},
                       {CGradientProgressCtrl::kStylePosition, 60},
                       {CGradientProgressCtrl::kStylePercent, 100},
                       {0, 0}};
  int row = 0;
  for (const Bar& kind : kinds) {
    auto* bar = new CGradientProgressCtrl;
    bar->ModifyStyle(0, kind.style);
    bar->SetPos(kind.position);
    bars->addWidget(bar, row++, 0);
  }
  panel.busy = new CGradientProgressCtrl;
  panel.busy->SetColors({panel.busy->GetSecondColor(), panel.busy->GetFirstColor()});
  panel.busy->ModifyStyle(0, CGradientProgressCtrl::kStyleBusy);
  panel.busy->SetStep(1);
  for (int i = 0; i < 80; ++i) panel.busy->StepIt();
  bars->addWidget(panel.busy, row++, 0);
  // Vertical bars with their text turned to read upwards and downwards.
  int column = 1;
  for (unsigned turn : {CGradientProgressCtrl::kStyleTurn90, CGradientProgressCtrl::kStyleTurn270}) {
    auto* bar = new CGradientProgressCtrl;
    bar->setOrientation(Qt::Vertical);
    bar->ModifyStyle(0, CGradientProgressCtrl::kStylePercent | turn);
    bar->SetPos(45);
    bar->setMinimumHeight(110);
    bars->addWidget(bar, 0, column++, row, 1);
  }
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
    for (CButtonEx* button : panel.buttons) {
      SCOPED_TRACE(button->text().toStdString());
      EXPECT_GE(button->width(), button->sizeHint().width());
    }
    for (QLabel* label : panel.labels) {
      SCOPED_TRACE(label->text().toStdString());
      EXPECT_GE(label->width(), label->sizeHint().width());
    }
    EXPECT_TRUE(panel.busy->IsBusy());
    EXPECT_FALSE(SaveScreenshot(panel.window, "controls-" + code).empty());
  }
}

}  // namespace

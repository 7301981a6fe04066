#include "CControlsSample.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "CButtonEx.h"
#include "CDragDropEdit.h"
#include "CGradientProgressCtrl.h"
#include "corvella/Resources.h"

namespace {

constexpr int kBarWidth = 280;
constexpr int kVerticalBarHeight = 110;
constexpr int kValueRange = 250;
constexpr int kValuePosition = 180;
constexpr int kUpPosition = 70;
constexpr int kDownPosition = 35;

constexpr int kApplicationIcon = 128;
constexpr int kAboutSkin = 2046;
constexpr int kOk = 9001;
constexpr int kCancel = 9002;
constexpr int kYes = 9008;
constexpr int kNo = 9009;
constexpr int kDiagnostics = 9025;

// The About box's buttons: white text, light grey frame and hover, nothing filled.
constexpr CButtonEx::ColorValue kSkinText = 0xFFFFFF;
constexpr CButtonEx::ColorValue kSkinFrame = 0xC8C8C8;
// A colour set of a product's own (0x00BBGGRR): dark blue on pale blue, orange under the pointer.
constexpr CButtonEx::ColorValue kOwnText = 0x7A3D1F;
constexpr CButtonEx::ColorValue kOwnFrame = 0xB06E3A;
constexpr CButtonEx::ColorValue kOwnFace = 0xFAEEE4;
constexpr CButtonEx::ColorValue kOwnHover = 0x0060D0;
constexpr CButtonEx::ColorValue kOwnHoverFace = 0xE0F1FF;
// Shown where the skin image cannot be loaded: a dark tone like the skin's.
const QColor kSkinFallback(24, 44, 78);

// A sample secret: the field shows it only as dots.
constexpr char kSamplePassword[] = "Tr0ub4dor&3x";

struct IconRelease {
  void operator()(CorvellaIcon* icon) const { Corvella_DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<CorvellaIcon, IconRelease>;

struct BitmapRelease {
  void operator()(CorvellaBitmap* bitmap) const { Corvella_DeleteBitmap(bitmap); }
};
using BitmapHandle = std::unique_ptr<CorvellaBitmap, BitmapRelease>;

QString Loaded(int id) {
  return QString::fromUtf8(static_cast<const char*>(Corvella_LoadString(id)));
}

template <typename Enum>
std::size_t Index(Enum value) {
  return static_cast<std::size_t>(value);
}

// A row of widgets, left-aligned, in a widget of its own so that a grid cell holds it; given a
// row widget that paints a background, a margin lets the background show around them.
QWidget* Row(std::initializer_list<QWidget*> widgets, QWidget* row = nullptr) {
  auto* layout = new QHBoxLayout;
  if (row == nullptr) {
    row = new QWidget;
    layout->setContentsMargins(0, 0, 0, 0);
  } else {
    layout->setContentsMargins(8, 6, 8, 6);
  }
  row->setLayout(layout);
  for (QWidget* widget : widgets) layout->addWidget(widget);
  layout->addStretch(1);
  return row;
}

// A band painted with the lower left of the About box's skin, where the image is plain, as the
// buttons over it would see it.
class SkinBand : public QWidget {
 public:
  SkinBand() {
    const BitmapHandle skin(Corvella_LoadBitmap(kAboutSkin));
    if (const QImage* image = Corvella_GetBitmapImage(skin.get()); image != nullptr) m_skin = *image;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (m_skin.isNull()) {
      painter.fillRect(rect(), kSkinFallback);
      return;
    }
    // A band wider or taller than the skin gets the skin enlarged, never a seam.
    QSize shown = m_skin.size();
    if (shown.width() < width() || shown.height() < height())
      shown = shown.scaled(size(), Qt::KeepAspectRatioByExpanding);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, height() - shown.height()), shown), m_skin);
  }

 private:
  QImage m_skin;
};

}  // namespace

CControlsSample::CControlsSample(const ControlsSampleTexts& texts, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(BarsGroup(texts));
  layout->addWidget(ButtonsGroup(texts));
  layout->addWidget(FieldsGroup(texts));
  layout->addStretch(1);
  AlignCaptions();

  m_busyTimer.setInterval(kBusyTickMs);
  connect(&m_busyTimer, &QTimer::timeout, this, [this] { GetBar(Bar::Busy)->StepIt(); });
}

CGradientProgressCtrl* CControlsSample::GetBar(Bar bar) const { return m_bars[Index(bar)]; }

CButtonEx* CControlsSample::GetButton(Button button) const { return m_buttonsByKind[Index(button)]; }

CDragDropEdit* CControlsSample::GetField(Field field) const { return m_fields[Index(field)]; }

void CControlsSample::showEvent(QShowEvent* event) {
  m_busyTimer.start();
  QWidget::showEvent(event);
}

void CControlsSample::hideEvent(QHideEvent* event) {
  m_busyTimer.stop();
  QWidget::hideEvent(event);
}

QGridLayout* CControlsSample::AddGrid(QGroupBox* group) {
  auto* layout = new QVBoxLayout(group);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  grid->setHorizontalSpacing(16);
  grid->setColumnStretch(1, 1);
  m_grids.push_back(grid);
  return grid;
}

void CControlsSample::AddRow(QGridLayout* grid, const QString& caption, QWidget* content, bool captionAtTop) {
  const int row = grid->count() == 0 ? 0 : grid->rowCount();
  if (!caption.isEmpty()) {
    auto* label = new QLabel(caption);
    label->setTextFormat(Qt::PlainText);
    grid->addWidget(label, row, 0, Qt::AlignLeft | (captionAtTop ? Qt::AlignTop : Qt::AlignVCenter));
    m_labels.push_back(label);
    m_captions.push_back(label);
    // A screen reader names a control after the caption tied to it. In a row of controls the
    // buttons carry their own texts and the others share the caption.
    if (content->layout() == nullptr) {
      label->setBuddy(content);
    } else {
      for (QWidget* control : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QAbstractButton*>(control) == nullptr) control->setAccessibleName(caption);
    }
  }
  grid->addWidget(content, row, 1);
}

QLabel* CControlsSample::AddNote(QWidget* group, const QString& note) {
  if (note.isEmpty()) return nullptr;
  auto* label = new QLabel(note);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  static_cast<QVBoxLayout*>(group->layout())->addWidget(label);
  m_labels.push_back(label);
  return label;
}

CGradientProgressCtrl* CControlsSample::NewBar(Bar bar) {
  auto* control = new CGradientProgressCtrl;
  m_bars[Index(bar)] = control;
  switch (bar) {
    case Bar::Empty:
    case Bar::Half:
    case Bar::Full:
      control->ModifyStyle(0, CGradientProgressCtrl::kStylePercent);
      control->SetPos(bar == Bar::Empty ? 0 : bar == Bar::Half ? 50 : 100);
      break;
    case Bar::Value:
      control->ModifyStyle(0, CGradientProgressCtrl::kStylePosition);
      control->SetRange(0, kValueRange);
      control->SetPos(kValuePosition);
      break;
    case Bar::Up:
    case Bar::Down: {
      const unsigned turn =
          bar == Bar::Up ? CGradientProgressCtrl::kStyleTurn90 : CGradientProgressCtrl::kStyleTurn270;
      control->setOrientation(Qt::Vertical);
      control->ModifyStyle(0, CGradientProgressCtrl::kStylePercent | turn);
      control->SetPos(bar == Bar::Up ? kUpPosition : kDownPosition);
      control->setMinimumHeight(kVerticalBarHeight);
      return control;
    }
    case Bar::Busy:
      // Light at the tail, dark at the head, so the block reads as moving forward.
      control->SetColors({control->GetSecondColor(), control->GetFirstColor()});
      control->ModifyStyle(0, CGradientProgressCtrl::kStyleBusy);
      control->SetStep(kBusyStep);
      // The block starts just before the bar; a picture taken at once should show it.
      for (int moved = 0; moved <= CGradientProgressCtrl::kBusyBlock; moved += kBusyStep) control->StepIt();
      break;
  }
  control->setMinimumWidth(kBarWidth);
  return control;
}

CButtonEx* CControlsSample::NewButton(Button button, int textId, QWidget* parent) {
  auto* control = new CButtonEx(Loaded(textId), parent);
  // Enter in a field of the sample must not press one of its buttons.
  control->setAutoDefault(false);
  m_buttonsByKind[Index(button)] = control;
  m_buttons.push_back(control);
  return control;
}

CDragDropEdit* CControlsSample::NewField(Field field, int mode) {
  auto* control = new CDragDropEdit;
  control->SetDragDropMode(mode);
  m_fields[Index(field)] = control;
  return control;
}

QGroupBox* CControlsSample::BarsGroup(const ControlsSampleTexts& texts) {
  auto* group = new QGroupBox(texts.bars);
  QGridLayout* grid = AddGrid(group);
  AddRow(grid, texts.empty, NewBar(Bar::Empty));
  AddRow(grid, texts.half, NewBar(Bar::Half));
  AddRow(grid, texts.full, NewBar(Bar::Full));
  AddRow(grid, texts.value, NewBar(Bar::Value));
  AddRow(grid, texts.vertical, Row({NewBar(Bar::Up), NewBar(Bar::Down)}), true);
  AddRow(grid, texts.busy, NewBar(Bar::Busy));
  return group;
}

QGroupBox* CControlsSample::ButtonsGroup(const ControlsSampleTexts& texts) {
  auto* group = new QGroupBox(texts.buttons);
  QGridLayout* grid = AddGrid(group);

  AddRow(grid, texts.standard, Row({NewButton(Button::Ok, kOk), NewButton(Button::Cancel, kCancel)}));

  const IconHandle large(Corvella_LoadIcon(kApplicationIcon));
  const IconHandle small(Corvella_LoadIconSmall(kApplicationIcon));
  CButtonEx* withIcon = NewButton(Button::Icon, kDiagnostics);
  withIcon->SetIcon(large.get());
  AddRow(grid, texts.icon, Row({withIcon}));

  CButtonEx* ownYes = NewButton(Button::OwnYes, kYes);
  CButtonEx* ownNo = NewButton(Button::OwnNo, kNo);
  for (CButtonEx* button : {ownYes, ownNo})
    button->SetColors(CButtonEx::kStyleFrame | CButtonEx::kStyleHover, CButtonEx::kFlagPushOffset, kOwnText, kOwnFrame,
                      kOwnFace, kOwnHover, kOwnHoverFace);
  AddRow(grid, texts.ownColors, Row({ownYes, ownNo}));

  auto* band = new SkinBand;
  CButtonEx* skinIcon = NewButton(Button::SkinIcon, kDiagnostics, band);
  skinIcon->SetIcon(small.get());
  CButtonEx* skinOk = NewButton(Button::SkinOk, kOk, band);
  for (CButtonEx* button : {skinIcon, skinOk})
    button->SetColors(CButtonEx::kStyleFrame | CButtonEx::kStyleHover, CButtonEx::kFlagPushOffset, kSkinText,
                      kSkinFrame, CButtonEx::kNoFill, kSkinFrame);
  AddRow(grid, texts.noFill, Row({skinIcon, skinOk}, band));

  CButtonEx* disabledNo = NewButton(Button::DisabledNo, kNo);
  CButtonEx* disabledIcon = NewButton(Button::DisabledIcon, kDiagnostics);
  disabledIcon->SetIcon(small.get());
  for (CButtonEx* button : {disabledNo, disabledIcon}) button->setEnabled(false);
  AddRow(grid, texts.disabled, Row({disabledNo, disabledIcon}));

  AddNote(group, texts.hoverNote);
  return group;
}

QGroupBox* CControlsSample::FieldsGroup(const ControlsSampleTexts& texts) {
  auto* group = new QGroupBox(texts.fields);
  QGridLayout* grid = AddGrid(group);

  CDragDropEdit* drop = NewField(Field::Drop, 0);
  drop->setPlaceholderText(texts.dropHint);
  AddRow(grid, texts.dropTarget, drop);

  CDragDropEdit* drag = NewField(Field::Drag, CDragDropEdit::kModeDragOut);
  drag->setText(texts.dragText);
  drag->setCursorPosition(0);
  AddRow(grid, texts.dragSource, drag);

  CDragDropEdit* password = NewField(Field::Password, CDragDropEdit::kModeSecret);
  password->setEchoMode(QLineEdit::Password);
  password->SetText(kSamplePassword);
  AddRow(grid, texts.password, password);

  // The fields are as wide as the longest of their texts, so each shows whole. QLineEdit's
  // size hint is 17 'x' wide plus its frame and margins.
  const QFontMetrics metrics(drag->font());
  const int frame = drag->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
  const int widest = std::max(metrics.horizontalAdvance(texts.dragText), metrics.horizontalAdvance(texts.dropHint));
  for (CDragDropEdit* field : m_fields) field->setMinimumWidth(std::max(kBarWidth, widest + frame + 1));

  AddNote(group, texts.passwordNote);
  return group;
}

void CControlsSample::AlignCaptions() {
  int width = 0;
  for (const QLabel* caption : m_captions) width = std::max(width, caption->sizeHint().width());
  for (QGridLayout* grid : m_grids) grid->setColumnMinimumWidth(0, width);
}

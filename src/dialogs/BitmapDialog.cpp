/*
 * Draws a bitmap as a window's background and makes the labels and check boxes over it
 * transparent. BitmapDialog_SetBitmap leaves the handle in a window property; SkinFilter::Prepare
 * takes it from there, keeps the image and stretches it, and the filter paints the result ahead of
 * the window's own painting. A bitmap may be set before BitmapDialog_Subclass: without a skin it
 * waits in the property until a later paint prepares it. The controls' brushes are applied in the
 * same call that sets the bitmap.
 */
#include "BitmapDialog.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include "CDialogEx.h"
#include "WindowUtils.h"
#include "corvella/SystemInfo.h"
#include "framework/WindowProps.h"

namespace {

constexpr char kActive[] = "BitmapDialog_Active";
constexpr char kBitmapNew[] = "BitmapDialog_hBitmapNew";
constexpr char kBitmap[] = "BitmapDialog_hBitmap";
constexpr char kPrepared[] = "BitmapDialog_hDCBitmap";
constexpr char kMode[] = "BitmapDialog_Mode";
constexpr char kSkin[] = "BitmapDialog_DefaultWindowProc";

// The skin of one window: paints the prepared picture under the window's own painting and
// keeps the picture fitted to the client area.
class SkinFilter : public QObject {
 public:
  explicit SkinFilter(QWidget* window) : QObject(window), m_window(window) {
    setObjectName(QStringLiteral("BitmapDialog_Skin"));
    window->installEventFilter(this);
  }

  // Stretches the pending bitmap to the client size; false when there is nothing to show.
  bool Prepare() {
    void* pending = GetProp(m_window, kBitmapNew);
    if (pending != nullptr) {
      // Cleared before the image is looked up, so a handle that cannot be read is tried once and
      // not again at each paint.
      SetProp(m_window, kBitmapNew, nullptr);
      // The handle already prepared is skipped: its picture exists, and the resize branch of
      // eventFilter keeps it fitted.
      if (pending != GetProp(m_window, kBitmap) || m_prepared.isNull()) {
        const QImage* image = Corvella_GetBitmapImage(static_cast<HBITMAP>(pending));
        if (image != nullptr && !image->isNull()) {
          // The unscaled image is kept so that a later stretch starts from the original pixels and
          // not from an already scaled picture.
          m_source = *image;
          Stretch();
          SetProp(m_window, kBitmap, pending);
          // The property holds the member's address, which stays the same when Stretch assigns a
          // new pixmap.
          SetProp(m_window, kPrepared, &m_prepared);
        }
      }
    }
    return !m_prepared.isNull();
  }

  const QPixmap& Prepared() const { return m_prepared; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_window || GetProp(m_window, kActive) == nullptr) return false;
    switch (event->type()) {
      case QEvent::Paint: {
        QPainter painter(m_window);
        BitmapDialog_Paint(m_window, &painter);
        // False lets the window go on to its own paint handling, which then draws over the
        // picture.
        return false;
      }
      case QEvent::Resize:
        // A skin prepared for another size would leave part of the window bare.
        if (!m_source.isNull() && m_prepared.size() != m_window->size()) {
          Stretch();
          m_window->update();
        }
        return false;
      default:
        return false;
    }
  }

 private:
  void Stretch() {
    m_prepared = QPixmap::fromImage(
        m_source.scaled(m_window->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }

  QWidget* m_window;
  QImage m_source;
  QPixmap m_prepared;
};

SkinFilter* SkinOf(HWND window) { return static_cast<SkinFilter*>(GetProp(window, kSkin)); }

// Lets every control of the window answer the colour query, through the dialog's hooks when
// it is a CDialogEx.
void ColourControls(HWND window) {
  CDialogEx* dialog = dynamic_cast<CDialogEx*>(CDialog::FromHandle(window));
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (control->isWindow()) continue;
    if (dialog != nullptr)
      dialog->ColourControl(control);
    else
      ApplyControlBrush(control, BitmapDialog_CtlColor(window, control->palette().brush(control->backgroundRole()),
                                                       control, CtlColorType(control)));
  }
}

}  // namespace

void BitmapDialog_Subclass(HWND window) {
  if (window == nullptr || SkinOf(window) != nullptr) return;
  SetProp(window, kSkin, new SkinFilter(window));
}

void BitmapDialog_SetBitmap(HWND window, HBITMAP bitmap, int mode) {
  if (window == nullptr) return;
  SetProp(window, kActive, 1);
  SetProp(window, kBitmapNew, bitmap);
  SetProp(window, kMode, mode);
  const QImage* image = Corvella_GetBitmapImage(bitmap);
  if (mode == 1 && image != nullptr && !image->isNull()) {
    // A bitmap of 400 by 300 pixels with both ratios at 150 gives a client area of 600 by 450; the
    // integer division drops any fraction.
    const QSize client(image->width() * GetDialogPixelRatioX(window) / 100,
                       image->height() * GetDialogPixelRatioY(window) / 100);
    // The layout must not hold the window at its own size.
    if (QLayout* layout = window->layout()) layout->setSizeConstraint(QLayout::SetNoConstraint);
    window->setFixedSize(client);
  }
  // Comes after the resize, so that the stretch uses the final size.
  if (SkinFilter* skin = SkinOf(window)) skin->Prepare();
  ColourControls(window);
  window->update();
}

BOOL BitmapDialog_Paint(HWND window, QPainter* painter) {
  SkinFilter* skin = SkinOf(window);
  if (skin == nullptr || painter == nullptr || !skin->Prepare()) return FALSE;
  painter->drawPixmap(QRect(QPoint(0, 0), window->size()), skin->Prepared());
  return TRUE;
}

QBrush BitmapDialog_CtlColor(HWND window, const QBrush& defaultBrush, HWND control, int type) {
  if (window == nullptr || control == nullptr || type != CTLCOLOR_STATIC || GetProp(window, kActive) == nullptr)
    return defaultBrush;
  const CStr kind = GetClassNameStr(control);
  // With types from CtlColorType, push buttons have already left above as CTLCOLOR_BTN, so
  // "Button" here stands for the likes of check boxes.
  if (kind == "Static" || kind == "Button") return QBrush(Qt::NoBrush);
  return defaultBrush;
}

int CtlColorType(HWND control) {
  if (control == nullptr || control->isWindow()) return CTLCOLOR_DLG;
  // QCheckBox and QRadioButton do not derive from QPushButton, so they fall through to
  // CTLCOLOR_STATIC at the end.
  if (qobject_cast<QPushButton*>(control) != nullptr) return CTLCOLOR_BTN;
  if (qobject_cast<QLineEdit*>(control) != nullptr) return CTLCOLOR_EDIT;
  if (qobject_cast<QListView*>(control) != nullptr) return CTLCOLOR_LISTBOX;
  return CTLCOLOR_STATIC;
}

void ApplyControlBrush(HWND control, const QBrush& brush) {
  if (control == nullptr) return;
  if (brush.style() == Qt::NoBrush) {
    control->setAutoFillBackground(false);
    return;
  }
  // The control's current brush handed back is no request to fill: a control that did not fill its
  // background before stays that way.
  if (brush == control->palette().brush(control->backgroundRole()) && !control->autoFillBackground()) return;
  QPalette palette = control->palette();
  palette.setBrush(control->backgroundRole(), brush);
  control->setPalette(palette);
  control->setAutoFillBackground(true);
}

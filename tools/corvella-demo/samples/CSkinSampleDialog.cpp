#include "CSkinSampleDialog.h"

#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QPalette>

#include "ApplyUIContext.h"
#include "BitmapDialog.h"
#include "WindowUtils.h"
#include "corvella/Help.h"

namespace {

constexpr int kHeading = 30001;
constexpr int kDragBand = 30003;
constexpr int kClock = 30005;
constexpr UINT kSecond = 1000;
constexpr char kClockTimer[] = "Clock";
constexpr char kHelpKey[] = "IDH_INDEX";
constexpr int kHeadingPixels = 17;
constexpr int kHeadingWeight = 700;

}  // namespace

CSkinSampleDialog::CSkinSampleDialog(const CUIContext* context, const CProductContext* product)
    : CDialogEx(kTemplate, context != nullptr ? context->m_hOwner : nullptr), m_context(CopyUIContext(context)) {
  if (product != nullptr) m_product = *product;
}

CSkinSampleDialog::~CSkinSampleDialog() {
  // The window reads the skin while it lives.
  DestroyWindow();
  Corvella_DeleteBitmap(m_hSkin);
}

BOOL CSkinSampleDialog::OnInitDialog() {
  CDialogEx::OnInitDialog();
  ApplyUIContext(this, &m_context, 1, 1);
  HWND window = GetSafeHwnd();
  Item(kHeading).Widget()->setFont(MakeFont(nullptr, -kHeadingPixels, kHeadingWeight, FALSE, FALSE));

  m_hSkin = Corvella_LoadBitmap(kSkinBitmap);
  BitmapDialog_Subclass(window);
  BitmapDialog_SetBitmap(window, m_hSkin, 1);
  // The band's place is known once the layout has fitted the controls to the skin's size.
  window->layout()->activate();
  RECT band;
  GetChildRect(GetDlgItem(kDragBand), &band);
  SetDragRect(band);

  m_strClockFormat = GetDlgItemText(kClock);
  ShowClock();
  SetNamedTimer(kClockTimer, kSecond, 0);
  return TRUE;
}

void CSkinSampleDialog::OnNamedTimer(const CStr& name) {
  if (name != kClockTimer) return;
  ++m_nSeconds;
  ShowClock();
}

void CSkinSampleDialog::ShowClock() {
  // The format comes from the library's own texts, whose placeholders the build checks.
  SetDlgItemText(kClock, StrFormat(m_strClockFormat, m_nSeconds));
}

void CSkinSampleDialog::OnHelpRequest() {
  if (!m_product) return;
  // A help error belongs to this window, which stays modal behind it.
  CUIContext context = OwnedUIContext(m_context, this);
  Corvella_Help(&context, kHelpKey, &*m_product);
}

void CSkinSampleDialog::OnCtlColorPost(QWidget* control, int type) {
  // Light text on the dark skin.
  if (type != CTLCOLOR_STATIC) return;
  QPalette palette = control->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  control->setPalette(palette);
}

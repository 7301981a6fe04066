/*
 * Fills the error template once the standard dialog has initialised: product icon, code line,
 * error icon, button caption and message text. The text and code are stored at construction and
 * only read afterwards.
 */
#include "CErrorDialog.h"

#include <QIcon>
#include <QLabel>
#include <QStyle>

#include "corvella/Resources.h"

namespace {

constexpr int kTemplate = 2004;
constexpr int kMessage = 2004;
constexpr int kCodeLine = 2015;
constexpr int kErrorIcon = 2016;
constexpr int kProductIcon = 2005;
constexpr int kStringErrorTitle = 9021;
constexpr int kStringCodeLine = 9006;
constexpr int kStringOk = 9001;

}  // namespace

CErrorDialog::CErrorDialog(const CUIContext* context, const char* text, unsigned int code)
    : CStandardDialog(kTemplate, context, kStringErrorTitle), m_strText(text), m_nCode(code) {}

BOOL CErrorDialog::OnInitDialog() {
  CStandardDialog::OnInitDialog();
  ApplyContext(kProductIcon);
  if (m_nCode != 0) {
    // The code reads as the engine reports it: signed, so 0xFFFFFFFF shows as -1.
    SetDlgItemText(kCodeLine, StrFormat(Corvella_LoadString(kStringCodeLine), static_cast<int>(m_nCode)));
  } else {
    // For code 0 the line is emptied as well as hidden, so the template's own text does not linger
    // in the control.
    SetDlgItemText(kCodeLine, "");
    Item(kCodeLine).Show(FALSE);
  }
  if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(kErrorIcon))) {
    const QStyle* style = icon->style();
    // The size comes from the widget style, so the icon is as large as in the desktop's own
    // message boxes.
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, icon);
    icon->setPixmap(style->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, icon).pixmap(size, size));
  }
  // The label holds only a picture, so it is given the error title as a name for assistive tools
  // to read.
  SetAccessibleNameString(kErrorIcon, kStringErrorTitle);
  SetDlgItemString(IDOK, kStringOk);
  SetWrappedText(kMessage, m_strText);
  return TRUE;
}

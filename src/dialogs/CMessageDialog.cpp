/*
 * Runs a message box from a Layout of control and string numbers, so that a derived dialog can use
 * the same code on another template. OnInitDialog fills the controls, and OnDestroy reads the box
 * back into m_nDontShow, from which IsDontShowChecked answers once the window is gone.
 */
#include "CMessageDialog.h"

namespace {

constexpr int kTemplate = 2003;
constexpr int kMessage = 2002;
constexpr int kIcon = 2003;
constexpr int kStringInformation = 9027;
constexpr int kDontShow = 2013;
constexpr int kStringDontShow = 9010;
constexpr int kStringOk = 9001;

}  // namespace

CMessageDialog::CMessageDialog(const CUIContext* context, const char* text, int offerDontShow, int checked)
    : CMessageDialog(Layout{kTemplate, kMessage, kIcon, kStringInformation, kDontShow, kStringDontShow}, context, text, offerDontShow,
                     checked) {}

// Both flags are reduced to two states: a checked of 5 becomes BST_CHECKED, just as 1 does.
CMessageDialog::CMessageDialog(const Layout& layout, const CUIContext* context, const char* text, int offerDontShow,
                               int checked)
    : CStandardDialog(layout.templateId, context, kStringDefaultTitle),
      m_layout(layout),
      m_strText(text),
      m_bOfferDontShow(offerDontShow != 0 ? 1 : 0),
      m_nDontShow(checked != 0 ? BST_CHECKED : BST_UNCHECKED) {}

BOOL CMessageDialog::OnInitDialog() {
  CStandardDialog::OnInitDialog();
  ApplyContext(m_layout.iconId);
  SetAccessibleNameString(m_layout.iconId, m_layout.iconNameStringId);
  // A box that is not offered is hidden, not removed, so the data exchange at the end still finds
  // its control.
  if (m_bOfferDontShow)
    SetDlgItemString(m_layout.checkId, m_layout.checkStringId);
  else
    Item(m_layout.checkId).Show(FALSE);
  SetDlgItemString(IDOK, kStringOk);
  SetWrappedText(m_layout.textId, m_strText);
  return TRUE;
}

void CMessageDialog::DoDataExchange(CDataExchange* pDX) { DDX_Check(pDX, m_layout.checkId, m_nDontShow); }

void CMessageDialog::OnDestroy() {
  // The answer counts however the dialog was left, the close box and Escape included.
  UpdateData(TRUE);
  CStandardDialog::OnDestroy();
}

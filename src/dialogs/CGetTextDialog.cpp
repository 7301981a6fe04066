#include "CGetTextDialog.h"

#include <QLineEdit>

namespace {

constexpr int kTemplate = 2026;
constexpr int kPrompt = 2057;
constexpr int kEdit = 2055;
constexpr int kIcon = 2056;
constexpr int kStringOk = 9001;
constexpr int kStringCancel = 9002;

}  // namespace

CGetTextDialog::CGetTextDialog(const CUIContext* context, const char* prompt, const char* initialText,
                               int passwordChar)
    : CStandardDialog(kTemplate, context, kStringDefaultTitle),
      m_strPrompt(prompt),
      m_strText(initialText),
      m_nPasswordChar(passwordChar) {}

BOOL CGetTextDialog::OnInitDialog() {
  Item(kEdit).SetPasswordChar(m_nPasswordChar);
  CStandardDialog::OnInitDialog();
  ApplyContext(kIcon);
  SetDlgItemString(IDOK, kStringOk);
  SetDlgItemString(IDCANCEL, kStringCancel);
  SetWrappedText(kPrompt, m_strPrompt);
  GotoDlgCtrl(kEdit);
  // Typing replaces the text offered, as when the field is reached with Tab.
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kEdit))) edit->selectAll();
  return TRUE;
}

void CGetTextDialog::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, kEdit, m_strText); }

void CGetTextDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_strResult = m_strText;
  EndDialog(IDOK);
}

#include "CGetTextDialog.h"

#include "controls/CDragDropEdit.h"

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
  auto* edit = qobject_cast<CDragDropEdit*>(GetDlgItem(kEdit));
  // A masked entry is a secret field before the offered text goes in, so that the text lives
  // in secure memory only.
  if (edit != nullptr && m_nPasswordChar != 0) edit->SetDragDropMode(CDragDropEdit::kModeSecret);
  Item(kEdit).SetPasswordChar(m_nPasswordChar);
  CStandardDialog::OnInitDialog();
  ApplyContext(kIcon);
  SetDlgItemString(IDOK, kStringOk);
  SetDlgItemString(IDCANCEL, kStringCancel);
  SetWrappedText(kPrompt, m_strPrompt);
  GotoDlgCtrl(kEdit);
  // Typing replaces the text offered, as when the field is reached with Tab.
  if (edit != nullptr) edit->SelectAll();
  return TRUE;
}

void CGetTextDialog::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, kEdit, m_strText); }

void CGetTextDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_strResult = m_strText;
  EndDialog(IDOK);
}

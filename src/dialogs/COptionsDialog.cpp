/*
 * Asks a question with three buttons and turns each way of answering into a number. OnInitDialog
 * labels the buttons from the string table or from the caller's texts, and OnCommand ends the
 * dialog with the button's place in kOptionButtons plus one.
 */
#include "COptionsDialog.h"

namespace {

constexpr int kTemplate = 215;
constexpr int kQuestion = 201;
constexpr int kIcon = 203;
constexpr int kUnusedCheck = 207;
constexpr int kOptionButtons[] = {216, 217, 218};
constexpr int kStandardForm = 1;
constexpr int kStandardStrings[] = {9008, 9009, 9002};
constexpr int kFirstOption = 1;
constexpr int kLastOption = 3;

}  // namespace

COptionsDialog::COptionsDialog(const CUIContext* context, const char* text, unsigned char form, const char* option1,
                               const char* option2, const char* option3)
    : CStandardDialog(kTemplate, context, kStringDefaultTitle),
      m_strText(text),
      m_nForm(form),
      m_strOptions{option1, option2, option3} {}

BOOL COptionsDialog::OnInitDialog() {
  CStandardDialog::OnInitDialog();
  ApplyContext(kIcon);
  Item(kUnusedCheck).Show(FALSE);
  // kLastOption serves as the highest answer and as the number of buttons, so it must match the
  // length of the arrays indexed here.
  for (int i = 0; i < kLastOption; ++i) {
    if (m_nForm == kStandardForm)
      SetDlgItemString(kOptionButtons[i], kStandardStrings[i]);
    else
      SetDlgItemText(kOptionButtons[i], m_strOptions[i]);
  }
  SetWrappedText(kQuestion, m_strText);
  GotoDlgCtrl(kOptionButtons[0]);
  return TRUE;
}

// IDOK and IDCANCEL are translated here and not passed on: IDCANCEL itself is 2, which would read
// as the second answer.
void COptionsDialog::OnCommand(int id, int code) {
  if (code != BN_CLICKED) return;
  for (int i = 0; i < kLastOption; ++i)
    if (id == kOptionButtons[i]) EndDialog(kFirstOption + i);
  if (id == IDOK) EndDialog(kFirstOption);
  if (id == IDCANCEL) EndDialog(kLastOption);
}

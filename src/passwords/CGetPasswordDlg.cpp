/*
 * Runs the single-field password prompt on top of CPasswordDialog, which handles the field, the
 * prompt and the Caps Lock warning; this code adds the state of OK and hands the field's text over
 * when OK is pressed.
 */
#include "CGetPasswordDlg.h"

#include "PasswordRules.h"
#include "controls/CDragDropEdit.h"

namespace {

constexpr int kPrompt = 203;
constexpr int kPassword = 201;
constexpr int kIcon = 22002;
constexpr int kCapsLockIcon = 2047;
constexpr int kCapsLockText = 2048;

}  // namespace

CGetPasswordDlg::CGetPasswordDlg(const CUIContext* context, const char* prompt)
    : CPasswordDialog({kTemplate, kPrompt, kIcon, kCapsLockIcon, kCapsLockText, {kPassword}}, context, prompt) {}

BOOL CGetPasswordDlg::OnInitDialog() {
  CPasswordDialog::OnInitDialog();
  // Must follow the base call, which binds the field: Field(0) is null before that and OK would
  // stay disabled.
  UpdateOk();
  return TRUE;
}

void CGetPasswordDlg::UpdateOk() {
  Item(IDOK).Enable(Field(0) != nullptr && IsPasswordAcceptable(Field(0)->GetText()) ? TRUE : FALSE);
}

void CGetPasswordDlg::OnCommand(int id, int code) {
  if (id == kPassword && code == EN_CHANGE) {
    UpdateOk();
    return;
  }
  CPasswordDialog::OnCommand(id, code);
}

void CGetPasswordDlg::OnOK() { EndWithPassword(Field(0) != nullptr ? Field(0)->GetText() : CStr("")); }

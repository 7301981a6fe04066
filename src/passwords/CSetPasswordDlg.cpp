/*
 * Asks for a new password twice and rates it while it is typed. Each change in either field runs
 * Update, which reads the first field afresh and derives the OK button, the bits, the bar and the
 * sentence from it, so no rating is kept between calls. OnOK compares both fields and ends through
 * EndWithPassword only when they agree.
 */
#include "CSetPasswordDlg.h"

#include "PasswordQuality.h"
#include "PasswordRules.h"
#include "controls/CDragDropEdit.h"
#include "corvella/Passwords.h"
#include "corvella/Resources.h"
#include "corvella/StandardDialogs.h"
#include "dialogs/ApplyUIContext.h"

namespace {

constexpr int kPrompt = 2017;
constexpr int kPassword = 2020;
constexpr int kConfirmation = 204;
constexpr int kQualityBar = 22000;
constexpr int kQualityBits = 22001;
constexpr int kQualitySentence = 22004;
constexpr int kIcon = 2018;
constexpr int kCapsLockIcon = 2045;
constexpr int kCapsLockText = 2046;
constexpr int kStringMismatch = 9100;
constexpr int kStringBits = 9101;

// A field that was not bound reads as empty, which keeps OK disabled.
CStr TextOf(const CDragDropEdit* field) { return field != nullptr ? field->GetText() : CStr(""); }

}  // namespace

CSetPasswordDlg::CSetPasswordDlg(const CUIContext* context, const char* prompt)
    : CPasswordDialog({kTemplate, kPrompt, kIcon, kCapsLockIcon, kCapsLockText, {kPassword, kConfirmation}}, context,
                      prompt) {}

BOOL CSetPasswordDlg::OnInitDialog() {
  CPasswordDialog::OnInitDialog();
  SetDlgItemText(kQualityBits, "");
  // The range is set before Update puts the first real position on the bar.
  Item(kQualityBar).SetRange(0, kQualityRange);
  Item(kQualityBar).SetPos(0);
  Update();
  return TRUE;
}

// Only the first entry is rated; the repetition only has to agree with it on OK.
void CSetPasswordDlg::Update() {
  const CStr password = TextOf(Field(0));
  Item(IDOK).Enable(IsPasswordAcceptable(password) ? TRUE : FALSE);
  const unsigned quality = GetPasswordQualityBits(password);
  SetDlgItemText(kQualityBits, StrFormat(Corvella_LoadString(kStringBits), static_cast<int>(quality)));
  // The bar stops at its end while the text keeps the full number: 30 lowercase letters give 30 *
  // log2(25), truncated to 139 bits, so the bar stands at 128 and the text gets 139.
  Item(kQualityBar).SetPos(quality > kQualityRange ? kQualityRange : static_cast<int>(quality));
  SetDlgItemText(kQualitySentence, Corvella_GetPasswordQualityText(quality));
  CheckCapsLock();
}

void CSetPasswordDlg::OnCommand(int id, int code) {
  if ((id == kPassword || id == kConfirmation) && code == EN_CHANGE) {
    Update();
    return;
  }
  CPasswordDialog::OnCommand(id, code);
}

void CSetPasswordDlg::OnOK() {
  const CStr password = TextOf(Field(0));
  if (!PasswordsMatch(password, TextOf(Field(1)))) {
    // Owned by this dialog, so that it stays above it until answered.
    CUIContext owned = OwnedUIContext(Context(), this);
    Corvella_MessageDlg(&owned, Corvella_LoadString(kStringMismatch), nullptr, nullptr, 0);
    // Leaving without EndWithPassword keeps the dialog open and its result empty.
    return;
  }
  EndWithPassword(password);
}

#include "CGetPasswordDlg.h"
#include "CSetPasswordDlg.h"
#include "corvella/Passwords.h"
#include "foundation/ExportGuard.h"

namespace {

// The password of a dialog that ended with OK and holds one; the empty text otherwise.
template <typename Dialog>
CStr RunPasswordDialog(Dialog& dialog) {
  if (dialog.DoModal() != IDOK || dialog.GetPassword().IsEmpty()) return CStr("");
  return dialog.GetPassword();
}

}  // namespace

CStr Corvella_GetPasswordDlg(CUIContext* context, const char* prompt) {
  return CallGuarded(CStr(""), [&] {
    CGetPasswordDlg dialog(context, prompt);
    return RunPasswordDialog(dialog);
  });
}

CStr Corvella_SetPasswordDlg(CUIContext* context, const char* prompt) {
  return CallGuarded(CStr(""), [&] {
    CSetPasswordDlg dialog(context, prompt);
    return RunPasswordDialog(dialog);
  });
}

// The password generator wizard as the products call it.
#include "CGeneratePasswordDlg.h"
#include "corvella/Passwords.h"
#include "corvella/Status.h"
#include "foundation/ExportGuard.h"

// A DoModal result of -1 becomes a system error and any other end but IDOK a cancel. The caller's
// password is assigned only after IDOK and otherwise keeps its old value.
unsigned int Corvella_GeneratePasswordDlg(CUIContext* context, CStr& password, CProductContext* product) {
  return CallGuardedStatus([&]() -> unsigned int {
    CGeneratePasswordDlg dialog(context, product);
    const int result = dialog.DoModal();
    if (result == -1) return RESULT_SYSTEM_ERROR;
    if (result != IDOK) return RESULT_CANCELLED;
    password = dialog.GetPassword();
    return RESULT_OK;
  });
}

/*
 * Runs the diagnostics dialog modally inside the export guard.
 */
#include "corvella/Diagnostics.h"

#include "CDiagnosticsDlg.h"
#include "foundation/ExportGuard.h"

void Corvella_Diags() {
  CallGuardedVoid([] {
    CDiagnosticsDlg dialog;
    dialog.DoModal();
  });
}

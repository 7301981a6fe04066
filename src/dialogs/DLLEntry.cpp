#include "corvella/DLLEntry.h"

#include "corvella/CConfig.h"
#include "corvella/Language.h"
#include "corvella/ProductInfo.h"
#include "corvella/ProductPaths.h"
#include "foundation/ExportGuard.h"
#include "framework/InternalErrorBox.h"

extern "C" int DLLEntry(CUIContext* context) {
  // The box is a report, not a precondition: the language is applied however it went.
  CallGuardedVoid([] { ShowInternalErrorBox("Corvella.DLL::DLLEntry NOT IMPLEMENTED!"); });
  CallGuardedVoid([] {
    const CConfig config(Corvella_GetProductConfigPath(Corvella_GetProductID("BSU6")));
    // A language that cannot be set leaves the thread's locale as it is.
    SetLanguage(config.GetLanguage(), 0);
  });
  return 0;
}

// Random data from the user's mouse movements, with the pool's seed carried in the product's
// settings around the dialog.
#include "CRandomDataDlg.h"
#include "corvella/CProductContext.h"
#include "corvella/RandomData.h"
#include "corvella/Status.h"
#include "foundation/ExportGuard.h"

namespace {

// Loads the stored seed into the pool and saves a new one when the call ends, however it ends;
// without a settings store it touches no settings.
class SeedAroundCall {
 public:
  explicit SeedAroundCall(CConfig* config) : m_pConfig(config) {
    if (m_pConfig != nullptr) Corvella_InitRandom(m_pConfig);
  }
  ~SeedAroundCall() {
    if (m_pConfig != nullptr) Corvella_DeInitRandom(m_pConfig);
  }
  SeedAroundCall(const SeedAroundCall&) = delete;
  SeedAroundCall& operator=(const SeedAroundCall&) = delete;

 private:
  CConfig* m_pConfig;
};

}  // namespace

unsigned int Corvella_GetRandomDataFromUser(CUIContext* context, CVariant& data, CProductContext* product) {
  return CallGuardedStatus([&]() -> unsigned int {
    SeedAroundCall seed(product != nullptr ? product->m_pConfig : nullptr);
    CRandomDataDlg dialog(context, data.GetLength(), product);
    const int result = dialog.DoModal();
    if (result == -1) return RESULT_SYSTEM_ERROR;
    if (result != IDOK) return RESULT_CANCELLED;
    data = dialog.GetResult();
    return RESULT_OK;
  });
}

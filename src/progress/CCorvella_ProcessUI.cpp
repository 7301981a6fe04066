#include "corvella/CCorvella_ProcessUI.h"

#include "CProgressDisplay.h"
#include "foundation/ExportGuard.h"
#include "corvella/Status.h"

CCorvella_ProcessUI::CCorvella_ProcessUI(CUIContext* context) {
  CallGuardedVoid([&] { m_pDisplay = new CProgressDisplay(context); });
}

CCorvella_ProcessUI::~CCorvella_ProcessUI() {
  CallGuardedVoid([&] { delete m_pDisplay; });
}

unsigned int CCorvella_ProcessUI::Callback(unsigned long code, unsigned long value) {
  return CallGuarded(static_cast<unsigned int>(RESULT_OK), [&] { return Report(code, value, 1); });
}

unsigned int CCorvella_ProcessUI::Report(unsigned long code, unsigned long value, int dispatches) {
  OnReport(code, value);
  if (m_pDisplay == nullptr) return RESULT_OK;
  const unsigned long shown = code == PROGRESS_POS ? static_cast<unsigned long>(GetOverall()) : value;
  return m_pDisplay->OnProgress(code, shown, dispatches);
}

unsigned int Corvella_ProcessUI_CBFX(unsigned long code, unsigned long value, unsigned long user,
                                     CVariantContainer*) {
  if (user == 0) return RESULT_OK;
  return reinterpret_cast<CCorvella_ProcessUI*>(user)->Callback(code, value);
}

unsigned int Corvella_ProcessUI_CheckMessages_CBFX(unsigned long code, unsigned long value, unsigned long user,
                                                   CVariantContainer*) {
  if (user == 0) return RESULT_OK;
  auto* ui = reinterpret_cast<CCorvella_ProcessUI*>(user);
  return CallGuarded(static_cast<unsigned int>(RESULT_OK), [&] { return ui->Report(code, value, 2); });
}

#include "CProgressDisplay.h"

#include <cassert>

#include "corvella/CProgressState.h"
#include "corvella/Status.h"
#include "framework/UiApplication.h"

CProgressDisplay::CProgressDisplay(const CUIContext* context) : m_dialog(context) {}

CProgressDisplay::~CProgressDisplay() {
  assert(!m_bDispatching && "a CCorvella_ProcessUI was destroyed by code running inside its own progress callback");
  if (m_pDestroyed != nullptr) *m_pDestroyed = true;
}

unsigned int CProgressDisplay::OnProgress(unsigned long code, unsigned long value, int dispatches) {
  switch (code) {
    case PROGRESS_BEGIN:
      m_dialog.ShowProgress();
      break;
    case PROGRESS_BEGIN_BUSY:
      m_dialog.ShowProgress();
      m_dialog.SetBusy(TRUE);
      break;
    case PROGRESS_POS:
      m_dialog.SetPosition(static_cast<int>(value));
      break;
    case PROGRESS_TEXT:
      m_dialog.SetStatusText(reinterpret_cast<const char*>(value));
      break;
    case PROGRESS_END:
      m_dialog.HideProgress();
      break;
    case PROGRESS_END_BUSY:
      m_dialog.SetBusy(FALSE);
      m_dialog.HideProgress();
      break;
    default:
      break;
  }
  if (code != PROGRESS_POS) return m_dialog.IsCancelled() ? RESULT_CANCELLED : RESULT_OK;
  unsigned int result = RESULT_OK;
  for (int round = 0; round < dispatches; ++round) {
    if (!DispatchWaitingMessages()) return RESULT_CANCELLED;
    if (round == 0) result = m_dialog.IsCancelled() ? RESULT_CANCELLED : RESULT_OK;
  }
  return result;
}

bool CProgressDisplay::DispatchWaitingMessages() {
  if (m_bDispatching) return true;
  bool destroyed = false;
  m_bDispatching = true;
  m_pDestroyed = &destroyed;
  PumpWaitingMessages();
  if (destroyed) return false;
  m_pDestroyed = nullptr;
  m_bDispatching = false;
  return true;
}

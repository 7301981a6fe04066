// CProgressDisplay: what the process UI shows of an operation: the progress window, driven by
// the callback codes, and the dispatch of the thread's waiting messages on position reports.
//
// Dispatching lets the product's own code (timers, clicks on other windows) run inside an
// engine's report, and that code may report progress itself. A report that arrives while this
// object is dispatching updates the window but does not dispatch again, so such code cannot
// recurse without end. The object must not be destroyed from inside its own dispatch: debug
// builds stop there with an assertion; otherwise the report that was dispatching returns
// RESULT_CANCELLED without touching the object again.
#pragma once

#include "CProgressDialog.h"

class CProgressDisplay {
 public:
  explicit CProgressDisplay(const CUIContext* context);
  ~CProgressDisplay();
  CProgressDisplay(const CProgressDisplay&) = delete;
  CProgressDisplay& operator=(const CProgressDisplay&) = delete;

  // The window's part of one report; value is the overall position for PROGRESS_POS. A
  // position report then dispatches the thread's waiting messages dispatches times (unless a
  // dispatch is running already). Returns RESULT_CANCELLED when the user asked to cancel (as
  // the flag stood after the first dispatch), else RESULT_OK.
  unsigned int OnProgress(unsigned long code, unsigned long value, int dispatches);

  bool IsDispatching() const { return m_bDispatching; }
  CProgressDialog& Dialog() { return m_dialog; }

 private:
  // False when this object was destroyed during the dispatch.
  bool DispatchWaitingMessages();

  CProgressDialog m_dialog;
  bool m_bDispatching = false;
  // Set to true by the destructor while a dispatch runs.
  bool* m_pDestroyed = nullptr;
};

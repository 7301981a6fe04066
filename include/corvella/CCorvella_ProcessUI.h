// CCorvella_ProcessUI: the progress window of a product's long operation, and the callbacks
// through which the operation's engine reports to it.
//
// The product constructs the object around the operation and hands the engine one of the two
// callbacks with the object's address as the user value. Everything runs on the thread that
// constructed the object. The engine reports with the codes of CProgressState.h: nested ranges
// (PROGRESS_PUSH / PROGRESS_POP) become one overall position on the bar; PROGRESS_BEGIN shows
// the window (nested begins need as many ends) and disables the owner's window until the last
// PROGRESS_END.
//
// A position report dispatches the thread's waiting messages, so the window repaints and its
// Cancel works while the engine runs; the product's own handlers can run inside a report then.
// A report made from such a handler updates the window without dispatching again. The object
// must not be destroyed from inside a report's dispatch (debug builds stop with an assertion).
#pragma once

#include "corvella/CProgressState.h"
#include "corvella/CorvellaExport.h"

class CProgressDisplay;
class CUIContext;
class CVariantContainer;

class CORVELLA_API CCorvella_ProcessUI : public CProgressState {
 public:
  // The window is owned by the context's owner window; context (null for none) is copied. When
  // the window cannot be prepared, reports change only the progress state.
  explicit CCorvella_ProcessUI(CUIContext* context);
  // Takes the window down (enabling the owner's window again) when an operation is still open.
  ~CCorvella_ProcessUI();
  CCorvella_ProcessUI(const CCorvella_ProcessUI&) = delete;
  CCorvella_ProcessUI& operator=(const CCorvella_ProcessUI&) = delete;

  // One report of the engine: the state, then the window. Returns 40 (RESULT_CANCELLED) once the
  // user pressed Cancel, Escape or the close box, for every code until the window goes; else 0.
  unsigned int Callback(unsigned long code, unsigned long value);

 private:
  friend unsigned int Corvella_ProcessUI_CheckMessages_CBFX(unsigned long, unsigned long, unsigned long,
                                                            CVariantContainer*);
  unsigned int Report(unsigned long code, unsigned long value, int dispatches);

  CProgressDisplay* m_pDisplay = nullptr;
};

// Reports code and value to the CCorvella_ProcessUI at address user: 0 to continue, 40 when the
// user asked to cancel. Returns 0 and does nothing for user 0. data is not read.
CORVELLA_API unsigned int Corvella_ProcessUI_CBFX(unsigned long code, unsigned long value, unsigned long user,
                                                  CVariantContainer* data);
// As Corvella_ProcessUI_CBFX; after a position report (code 0x66) it also lets the thread's
// waiting window messages be processed once more. Returns what the first dispatch left.
CORVELLA_API unsigned int Corvella_ProcessUI_CheckMessages_CBFX(unsigned long code, unsigned long value,
                                                                unsigned long user, CVariantContainer* data);

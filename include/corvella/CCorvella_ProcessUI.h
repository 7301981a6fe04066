// CCorvella_ProcessUI: the progress window of a product's long operation, and the callbacks
// through which the operation's engine reports to it.
//
// The product constructs the object around the operation and hands the engine one of the two
// callbacks with the object's address as the user value. Everything runs on the thread that
// constructed the object.
#pragma once

#include "corvella/CorvellaExport.h"

class CUIContext;
class CVariantContainer;

class CORVELLA_API CCorvella_ProcessUI {
 public:
  // The window is owned by the context's owner window; context is used while the object lives.
  explicit CCorvella_ProcessUI(CUIContext* context);
  ~CCorvella_ProcessUI();
  CCorvella_ProcessUI(const CCorvella_ProcessUI&) = delete;
  CCorvella_ProcessUI& operator=(const CCorvella_ProcessUI&) = delete;
};

// Reports code and value to the CCorvella_ProcessUI at address user: 0 to continue, 40 when the
// user asked to cancel. Returns 0 and does nothing for user 0.
CORVELLA_API unsigned int Corvella_ProcessUI_CBFX(unsigned long code, unsigned long value, unsigned long user,
                                                  CVariantContainer* data);
// As Corvella_ProcessUI_CBFX; after a position report (code 0x66) it also lets the thread's
// waiting window messages be processed.
CORVELLA_API unsigned int Corvella_ProcessUI_CheckMessages_CBFX(unsigned long code, unsigned long value,
                                                                unsigned long user, CVariantContainer* data);

// DLLEntry: an ordinary export, kept under its plain (unmangled) name.
#pragma once

#include "corvella/CorvellaExport.h"

class CUIContext;

// Reports that it is not implemented in an "INTERNAL ERROR" box, then makes the language
// stored for the suite product "BSU6" (or, when none is stored, the standard form of the
// thread's current language) the calling thread's language. Returns 0; context is not used.
extern "C" CORVELLA_API int DLLEntry(CUIContext* context);

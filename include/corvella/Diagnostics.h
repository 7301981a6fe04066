// The diagnostics report of the user's system, for the vendor's customer service.
#pragma once

#include "corvella/CorvellaExport.h"

// Opens the diagnostics dialog, from which the user runs the report and sends or saves it.
CORVELLA_API void Corvella_Diags();

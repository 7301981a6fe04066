// The family's About box.
#pragma once

#include "corvella/CorvellaExport.h"

class CUIContext;

// The About box of productId, composed from the product table. For a product not in the table,
// an "INTERNAL ERROR" box says so instead.
CORVELLA_API void Corvella_About(CUIContext* context, const char* productId);
// The plain About box with the caller's text; no web button for an empty caption, no
// diagnostics button when showDiagnostics is 0.
CORVELLA_API void Corvella_AboutDlg(CUIContext* context, const char* aboutText, const char* webAddress,
                                    const char* webCaption, int showDiagnostics);
// The skinned About box with a heading and a body; no web button for an empty caption.
CORVELLA_API void Corvella_AboutExDlg(CUIContext* context, const char* heading, const char* body,
                                      const char* webAddress, const char* webCaption);

// The family's About box. Its texts show as they are given, with no mnemonic handling: an "&"
// shows as one ampersand. The web button hands its address to the browser opener (see Web.h);
// the diagnostics button opens Corvella_Diags. None of them reports a failure.
#pragma once

#include "corvella/CorvellaExport.h"

class CUIContext;

// The About box of productId, composed from the product table in the calling thread's language:
// title, version and rights notice, the product's web address and its web site as the web
// button's caption. The suite "BSU6" gets the skinned box. For a product not in the table, an
// "INTERNAL ERROR" box says so instead.
CORVELLA_API void Corvella_About(CUIContext* context, const char* productId);
// The plain About box with the caller's text; no web button for an empty caption, no
// diagnostics button when showDiagnostics is 0.
CORVELLA_API void Corvella_AboutDlg(CUIContext* context, const char* aboutText, const char* webAddress,
                                    const char* webCaption, int showDiagnostics);
// The skinned About box, a captionless window on the library's skin, with a heading and a body;
// no web button for an empty caption.
CORVELLA_API void Corvella_AboutExDlg(CUIContext* context, const char* heading, const char* body,
                                      const char* webAddress, const char* webCaption);

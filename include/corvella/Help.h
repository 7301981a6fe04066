// The products' help files.
#pragma once

#include "corvella/CorvellaExport.h"

class CProductContext;
class CUIContext;

// Opens the topic helpKey of the product's help file in the product's language and returns
// without waiting. Shows the error dialog "An error occurred while loading the help file." when
// the product has no help file in any language or the viewer could not be started. Does nothing
// when product is null; context may be null.
// Help files PRODUCTXX.chm lie in the library's folder. The viewer gets one argument,
// "FILE.chm", "FILE.chm::/topic.htm" or "FILE.chm::/partner.chm::/topic.htm"; it is corvella-help
// beside the library (else on PATH) unless the environment variable CORVELLA_HELP_VIEWER, or else
// the text value "HelpViewer" under HKEY_LOCAL_MACHINE "Software/Corvella/Shared", names another
// program (a path or a name on PATH, no arguments).
CORVELLA_API void Corvella_Help(CUIContext* context, const char* helpKey, CProductContext* product);

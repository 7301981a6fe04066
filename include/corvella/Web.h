// Web addresses of the vendor's site and the periodic update reminder.
#pragma once

#include "corvella/CStr.h"
#include "corvella/CorvellaExport.h"

class CProductContext;
class CUIContext;

// The vendor's web address for productId with the language, product, channel and area as its
// query.
CORVELLA_API CStr Corvella_GetURL(const char* productId, const char* area, const char* channel);
// From time to time asks whether to look for a newer version, and opens the update page on Yes.
// product and its settings store must not be null.
CORVELLA_API void Corvella_CheckForUpdate(CUIContext* context, CProductContext* product);

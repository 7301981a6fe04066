// Web addresses of the vendor's site and the periodic update reminder.
#pragma once

#include "corvella/CStr.h"
#include "corvella/CorvellaExport.h"

class CProductContext;
class CUIContext;

// The vendor's web address "http://HOST?language=XX&product=...&channel=...&area=..." with the
// calling thread's language code and the texts as given (null counts as empty), each
// percent-encoded except letters, digits, '.', '-' and '_'. Note the argument order: area comes
// before channel. It never fails.
CORVELLA_API CStr Corvella_GetURL(const char* productId, const char* area, const char* channel);
// From time to time asks whether to look for a newer version, and opens the update page on Yes.
// Does nothing when product or its settings store is null; context may be null. The question is
// first due ten days after the first call, then 30 days after each question; a "don't ask again"
// answer counts as No. Returns at once in a library built with CORVELLA_UPDATE_REMINDER off.
// Pages open through xdg-open unless the environment variable CORVELLA_URL_OPENER, or else the
// text value "UrlOpener" under HKEY_LOCAL_MACHINE "Software/Corvella/Shared", names another
// program (a path or a name on PATH, no arguments) that takes the address as its one argument.
CORVELLA_API void Corvella_CheckForUpdate(CUIContext* context, CProductContext* product);

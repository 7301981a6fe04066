// The "productid" file: lets an installation name the product it belongs to, whatever ID the
// calling program passes.
#pragma once

#include "corvella/CStr.h"

// Longest "productid" file that is read; a longer one is ignored as unreadable.
inline constexpr long kMaxProductIdFileSize = 16L * 1024 * 1024;

// The text of the regular file at path, unchanged, up to its first NUL byte. Empty when the
// file is missing, is no regular file, is longer than kMaxProductIdFileSize or cannot be read.
CStr ReadProductIdFile(const char* path);

// The effective product ID with the "productid" file of folder (which ends in '/'): the file's
// text in upper case when it is not empty, else a copy of productId (the empty text for null).
// An empty folder has no file, so nothing is read from the current directory.
CStr EffectiveProductID(const char* productId, const CStr& folder);

// The addresses of the vendor's web site: the base address followed by a query that says which
// language, product, sales channel and page area the visitor comes from.
#pragma once

#include "corvella/CStr.h"
#include "corvella/CStrList.h"

// "http://" followed by the vendor's web site host (a build setting), without trailing slash.
CStr WebBaseAddress();

// Percent-encoding of one query name or value: A-Z, a-z, 0-9, '.', '-' and '_' stay, every
// other byte becomes '%' and two upper-case hexadecimal digits ("a b" gives "a%20b"). A null
// text gives the empty text.
CStr UrlEncode(const char* text);

// base followed by "?name=value&name=value..." made from the list's alternating names and
// values, each encoded. base alone when the list is null, empty or has an odd number of entries.
CStr BuildURL(const char* base, const CStrList* list);

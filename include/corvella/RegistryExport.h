// Registry keys as text in the layout of the registry editor's export files.
#pragma once

#include "corvella/CStr.h"
#include "corvella/CorvellaExport.h"
#include "corvella/Registry.h"

// Appends to *text the key (path with forward or back slashes, below a predefined root) with
// its values and every key below it, a key before its subkeys, subkeys in name order and
// values in the order they were created. Each key is a header line "[ROOT\Native\Path]"
// ("[ROOT]" for the root itself), one line per value and a blank line. A value line is the
// name in double quotes (@ for the default value) with '\' and '"' escaped by '\' and line
// breaks written as \n and \r, then '=' and the data: REG_SZ as quoted text escaped the same
// way; REG_DWORD as "dword:" and eight lowercase hex digits; REG_BINARY as "hex:" and the bytes
// as two lowercase hex digits separated by commas; any other type (and REG_SZ data that is not
// text with one terminating NUL, or a REG_DWORD that is not 4 bytes long) as "hex(N):" with the
// type number N in hex and the bytes. Lines end with "\n". Nothing is appended for a key that does not exist, an unknown
// root or a null text; values that cannot be read are left out.
CORVELLA_API void RegistryExportKey(HKEY root, const char* path, CStr* text);

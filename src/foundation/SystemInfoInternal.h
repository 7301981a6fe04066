// Pieces the system information operations share inside the library.
#pragma once

#include <cstdint>
#include <string>

#include "corvella/CStr.h"

namespace corvella_sysinfo {

// The library's empty text (a buffer of length 0, not a null text).
inline CStr EmptyText() { return CStr(""); }

// folder with forward slashes and one trailing slash when it names an existing folder, else
// the empty text.
CStr ExistingFolder(const char* folder);
inline CStr ExistingFolder(const std::string& folder) { return ExistingFolder(folder.c_str()); }

// True when the version record names the Windows 95 family; the checks the design made for
// the NT family hold on this system, which has per-user accounts.
bool ReportsWindows9x();

// bytes in whole units of unitBytes, truncated; 0 for no room and 0xFFFFFFFF for more than
// that holds.
std::uint32_t SpaceInUnits(double bytes, double unitBytes);

}  // namespace corvella_sysinfo

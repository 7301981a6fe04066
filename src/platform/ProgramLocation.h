// Where the running program and the library lie.
#pragma once

#include <string>

// Full path of the file (the program or a shared library) whose code or data holds address;
// the folder part has its symbolic links resolved, the file name stays as the loader used it
// ("libcorvella.so.1"). Empty when no loaded file holds address.
std::string LoadedFilePath(const void* address);

// LoadedFilePath of this library's own code.
std::string OwnLibraryPath();

// The folder the system's C library was loaded from, links resolved: the folder of the system's
// shared libraries (/usr/lib/x86_64-linux-gnu on Debian). Empty when it cannot be found.
std::string SystemLibraryFolder();

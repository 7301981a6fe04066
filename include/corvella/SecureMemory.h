// The process-wide secure allocator. Every buffer that may hold a secret, and every buffer
// that crosses the library boundary inside a CStr, comes from here: its memory is left out of
// core dumps, locked in RAM as far as the system allows, and overwritten with zeros, all of it,
// when it is released.
#pragma once

#include <cstddef>

#include "corvella/CorvellaExport.h"

// Allocates size bytes (not cleared); null when no memory can be had.
CORVELLA_API void* SecureAlloc(std::size_t size);
// Releases a block from SecureAlloc. Null and pointers the allocator did not hand out (or
// that were released already) are ignored.
CORVELLA_API void SecureFree(void* pointer);
// Copy of text (with its terminator) in secure memory; null for a null text or when no
// memory can be had.
CORVELLA_API char* SecureStrDup(const char* text);
// 1 while every buffer of the allocator lies in memory locked in RAM; 0 once the system
// refused to lock some of it (the locked-memory limit), so that a secret may reach swap. Such
// buffers are still left out of core dumps and wiped when released.
CORVELLA_API int IsSecureMemoryLocked();

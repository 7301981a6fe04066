// The process-wide secure allocator. Every buffer that may hold a secret, and every buffer
// that crosses the library boundary inside a CStr, comes from here: its pages are locked in
// RAM and left out of core dumps. The allocator never wipes; CStr wipes before it releases.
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

/*
 * Hands out memory from the heap that CSecureHeap::Process() returns, so a block from SecureAlloc
 * or SecureStrDup must go back through SecureFree, not through free or delete.
 */
#include "corvella/SecureMemory.h"

#include <cstring>

#include "platform/SecureHeap.h"

void* SecureAlloc(std::size_t size) { return CSecureHeap::Process().Allocate(size); }

void SecureFree(void* pointer) { CSecureHeap::Process().Free(pointer); }

char* SecureStrDup(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(SecureAlloc(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

int IsSecureMemoryLocked() { return CSecureHeap::Process().AllLocked() ? 1 : 0; }

// CSecureHeap: the process-wide allocator for every buffer that may hold a secret.
//
// Blocks live in pages that are locked in RAM (never swapped) and left out of core dumps.
// Small blocks come from size classes carved out of 64 KiB spans of one reserved address
// range, so that "is this pointer ours?" is a range check plus a per-slot state byte; a
// pointer the heap did not hand out (or hands back twice) is recognised and ignored. Large
// blocks get their own locked mapping. When the system refuses to lock more memory, blocks
// come from the plain heap instead (still tracked, so ownership checks keep working).
// Each thread keeps a small cache of free slots so the common path takes no lock.
#pragma once

#include <cstddef>
#include <atomic>
#include <cstdint>

class CSecureHeap {
 public:
  struct Options {
    std::size_t regionBytes = std::size_t{1} << 30;  // address space reserved for small blocks
    std::size_t lockBudget = SIZE_MAX;               // bytes this heap may lock (tests lower it)
  };

  struct Stats {
    std::size_t lockedBytes;     // bytes of spans and large blocks locked so far
    std::size_t largeBlocks;     // live large blocks
    std::size_t fallbackBlocks;  // live blocks taken from the plain heap
  };

  // Called for each block handed back, before its memory is reused: lets tests check the
  // content a block had when it was released.
  using FreeObserver = void (*)(const void* block, std::size_t size, void* user);

  explicit CSecureHeap(const Options& options);
  CSecureHeap();
  ~CSecureHeap();
  CSecureHeap(const CSecureHeap&) = delete;
  CSecureHeap& operator=(const CSecureHeap&) = delete;

  // The one heap of the process; it is never destroyed, so it outlives every static object.
  static CSecureHeap& Process() {
    static CSecureHeap& heap = CreateProcessHeap();
    return heap;
  }

  // Null when no memory can be had. Size 0 gives a valid smallest block.
  void* Allocate(std::size_t size);
  // Returns false, and does nothing, for null and for pointers this heap does not own.
  bool Free(void* block);
  bool Owns(const void* block) const;
  // Bytes usable at block (at least what was asked for); 0 for a pointer it does not own.
  std::size_t UsableSize(const void* block) const;
  // True when block lies in memory this heap has locked.
  bool IsLocked(const void* block) const;
  // True when address lies anywhere in memory this heap manages (a live or free block, or
  // its bookkeeping-free reserve): lets a scan of the process tell secure memory apart.
  bool Contains(const void* address) const;

  // Fault injection for tests: after `allocations` further successful allocations, every
  // allocation fails until this is called again; a negative count turns injection off.
  void SetFailAfter(long allocations);

  Stats GetStats() const;
  void SetFreeObserver(FreeObserver observer, void* user);

  struct ThreadCache;

 private:
  struct Impl;
  static CSecureHeap& CreateProcessHeap();
  bool FreeSlow(void* block);
  bool TakeInjectedAllowance();

  // What the common paths read, kept in the object itself; the rest sits in m_impl.
  char* m_region = nullptr;
  std::size_t m_regionBytes = 0;
  const std::atomic<std::uint8_t>* m_spanClasses = nullptr;  // size class of each span
  std::atomic<std::uint8_t>* m_granules = nullptr;           // slot states, 16 bytes each
  bool m_usesThreadCache = false;
  std::atomic<long> m_failAfter{-1};
  Impl* m_impl;
  friend struct ThreadCache;
};

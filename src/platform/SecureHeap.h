// CSecureHeap: the process-wide allocator for every buffer that may hold a secret.
//
// Every block comes from memory the heap maps itself, which is left out of core dumps and
// overwritten with zeros when a block is released. Small blocks come from size classes carved
// out of 64 KiB spans of one reserved address range, so that "is this pointer ours?" is a
// range check plus a per-slot state byte; a pointer the heap did not hand out (or hands back
// twice) is recognised and ignored. Large blocks get a mapping of their own, which grows in
// place (the pages move, the bytes are not copied).
//
// Locking in RAM is best effort, page by page: a page the system refuses to lock still serves
// (out of dumps, only swappable), and later pages try again. Small blocks, the size of
// passwords and keys, may use the whole lock budget; larger blocks leave a share of it to them.
// Each thread keeps a small cache of free slots so the common path takes no lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class CSecureHeap {
 public:
  struct Options {
    std::size_t regionBytes = std::size_t{1} << 30;  // address space reserved for small blocks
    std::size_t lockBudget = SIZE_MAX;               // bytes this heap may lock (tests lower it)
  };

  struct Stats {
    std::size_t lockedBytes;    // bytes of small-block pages and large blocks locked now
    std::size_t unlockedBytes;  // bytes in use that could not be locked
    std::size_t largeBlocks;    // live large blocks
  };

  // Called for each block handed back, after its memory is wiped and before it is reused: lets
  // tests check what a released block leaves behind.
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
  // Allocate and Free of the process heap, on the shortest path.
  static void* AllocateInProcess(std::size_t size);
  // False, having done nothing, for a pointer the heap does not own.
  static bool FreeInProcess(void* block);
  // Returns false, and does nothing, for null and for pointers this heap does not own.
  bool Free(void* block);
  // A block of at least size bytes holding the first keep bytes of block, which is released
  // (and so wiped) when the contents had to move. Large blocks grow in place without copying. Null,
  // with block untouched, when no memory can be had or block is not this heap's; a null block
  // allocates.
  void* Reallocate(void* block, std::size_t keep, std::size_t size);
  bool Owns(const void* block) const;
  // Bytes usable at block (at least what was asked for); 0 for a pointer it does not own.
  std::size_t UsableSize(const void* block) const;
  // True when every page of block is locked in RAM.
  bool IsLocked(const void* block) const;
  // True while every page that holds blocks is locked in RAM (false once a page or a large
  // block in use could not be locked).
  bool AllLocked() const;
  // True when address lies anywhere in memory this heap manages (a live or free block, or its
  // reserve): lets a scan of the process tell secure memory apart.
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
  void* AllocateInline(std::size_t size);
  bool FreeInline(void* block);
  bool TakeInjectedAllowance();

  // What the common paths read, kept in the object itself; the rest sits in m_impl.
  char* m_region = nullptr;
  std::size_t m_regionBytes = 0;
  const std::atomic<std::uint8_t>* m_spanClasses = nullptr;  // size class of each span
  std::atomic<std::uint8_t>* m_granules = nullptr;           // slot states, 16 bytes each
  bool m_usesThreadCache = false;
  std::atomic<long> m_failAfter{-1};
  std::atomic<FreeObserver> m_observer{nullptr};
  std::atomic<void*> m_observerUser{nullptr};
  Impl* m_impl;
  friend struct ThreadCache;
};

#include "platform/SecureHeap.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#if defined(CORVELLA_SANITIZE)
#include <sanitizer/asan_interface.h>
#define CORVELLA_POISON(addr, size) ASAN_POISON_MEMORY_REGION(addr, size)
#define CORVELLA_UNPOISON(addr, size) ASAN_UNPOISON_MEMORY_REGION(addr, size)
#else
#define CORVELLA_POISON(addr, size) ((void)(addr), (void)(size))
#define CORVELLA_UNPOISON(addr, size) ((void)(addr), (void)(size))
#endif

namespace {

constexpr std::size_t kSpanBytes = 64 * 1024;
constexpr std::array<std::size_t, 19> kClassSizes = {16,   32,   48,   64,   96,   128,  192,
                                                     256,  384,  512,  768,  1024, 1536, 2048,
                                                     3072, 4096, 8192, 16384, 32768};
constexpr int kClassCount = static_cast<int>(kClassSizes.size());
constexpr std::uint8_t kNoClass = 0xFF;
// Classes up to this size hold passwords, keys and short texts: they may lock the whole budget.
constexpr std::size_t kSmallBlockLimit = 1024;
// Share of the lock budget that only small blocks may use: half of it, at most 1 MiB.
constexpr std::size_t kSmallReserveCap = std::size_t{1} << 20;

// Slots handed out keep state 1; free slots (in a cache, a free list or never used) keep 0.
constexpr std::uint8_t kSlotFree = 0;
constexpr std::uint8_t kSlotInUse = 1;

// Pages of carved spans: untouched, locked, or in use without a lock.
constexpr std::uint8_t kPageUntouched = 0;
constexpr std::uint8_t kPageLocked = 1;
constexpr std::uint8_t kPageUnlocked = 2;

// The thread caches hold at most this many slots of one class before they give half back.
constexpr int kCacheLimit = 64;
// A refill takes up to 16 slots, but no more than 16 KiB of them, so that one large block does
// not carve (and lock) spans for blocks nobody asked for.
constexpr int kCacheRefill = 16;
constexpr std::size_t kCacheRefillBytes = 16 * 1024;

// Size class of the small sizes, by size in 16-byte steps, so the common case needs no search.
constexpr std::size_t kTableLimit = 1024;
constexpr auto kClassTable = [] {
  std::array<std::uint8_t, kTableLimit / 16 + 1> table{};
  for (std::size_t step = 0; step < table.size(); ++step) {
    std::uint8_t c = 0;
    while (kClassSizes[c] < step * 16) ++c;
    table[step] = c;
  }
  return table;
}();

inline int ClassOf(std::size_t size) {
  if (size <= kTableLimit) return kClassTable[(size + 15) / 16];
  auto it = std::lower_bound(kClassSizes.begin(), kClassSizes.end(), size);
  return it == kClassSizes.end() ? -1 : static_cast<int>(it - kClassSizes.begin());
}

// One state byte for every 16-byte granule of the region: only the first granule of a slot
// that is handed out holds kSlotInUse, so a pointer into the middle of a slot is never taken
// for a block.
constexpr std::size_t kGranuleShift = 4;

// Straight to the kernel: sanitizer runtimes replace mlock with a no-op, and the point of
// this heap is that its pages really are locked.
int LockPages(void* address, std::size_t bytes) { return static_cast<int>(syscall(SYS_mlock, address, bytes)); }
int UnlockPages(void* address, std::size_t bytes) { return static_cast<int>(syscall(SYS_munlock, address, bytes)); }

// Overwrites memory in a way the compiler may not drop as a dead store.
inline void Wipe(void* bytes, std::size_t count) {
  std::memset(bytes, 0, count);
  asm volatile("" : : "r"(bytes) : "memory");
}

std::size_t PageBytes() {
  static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

std::size_t RoundToPages(std::size_t size) {
  const std::size_t page = PageBytes();
  if (size > SIZE_MAX - page) return 0;
  return size == 0 ? page : (size + page - 1) / page * page;
}

// A process with the capability to lock memory is not bound by the limit.
bool MayLockBeyondLimit() {
  FILE* status = std::fopen("/proc/self/status", "re");
  if (status == nullptr) return false;
  char line[256];
  unsigned long long effective = 0;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "CapEff: %llx", &effective) == 1) break;
  std::fclose(status);
  constexpr int kCapIpcLock = 14;
  return (effective >> kCapIpcLock & 1) != 0;
}

std::size_t SystemLockLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_MEMLOCK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || MayLockBeyondLimit())
    return SIZE_MAX;
  return static_cast<std::size_t>(limit.rlim_cur);
}

// Address space reserved without memory behind it, left out of core dumps from the start so
// that whatever is later made accessible in it is too.
void* Reserve(std::size_t bytes) {
  void* area = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  madvise(area, bytes, MADV_DONTDUMP);
  return area;
}

struct FreeSlot {
  FreeSlot* next;
};

struct Span {
  std::atomic<std::uint8_t> sizeClass{kNoClass};
};

// A large block: its accessible bytes, followed by reserved address space it can grow into.
struct LargeBlock {
  std::size_t bytes;
  std::size_t reserved;
  bool locked;
};

}  // namespace

struct CSecureHeap::Impl {
  Options options;
  char* region = nullptr;
  std::size_t spanCount = 0;
  std::unique_ptr<Span[]> spans;
  std::atomic<std::uint8_t>* granules = nullptr;  // state bytes, see kGranuleShift
  std::size_t granuleBytes = 0;
  std::uint8_t* pages = nullptr;  // kPage* state of each page of the region
  std::size_t pageStateBytes = 0;
  std::size_t lockLimit = 0;      // what every block together may lock
  std::size_t largeLockLimit = 0; // what blocks above the small classes may lock

  mutable std::mutex lock;
  std::size_t nextSpan = 0;  // spans below this index are carved
  std::size_t lockedBytes = 0;
  std::size_t unlockedBytes = 0;
  std::array<FreeSlot*, kClassCount> freeLists{};
  std::array<char*, kClassCount> bumpNext{};  // next never-used slot of the class's newest span
  std::array<char*, kClassCount> bumpEnd{};
  std::array<char*, kClassCount> pagesReady{};  // pages of the newest span below this have a state
  std::unordered_map<const void*, LargeBlock> largeBlocks;

  bool InRegion(const void* p) const {
    auto addr = reinterpret_cast<std::uintptr_t>(p);
    auto base = reinterpret_cast<std::uintptr_t>(region);
    return region != nullptr && addr >= base && addr < base + spanCount * kSpanBytes;
  }

  // The slot's state byte when p is the start of a slot of a carved span, else null.
  std::atomic<std::uint8_t>* SlotState(const void* p, int* cls) const {
    if (!InRegion(p)) return nullptr;
    const std::size_t offset = static_cast<std::size_t>(static_cast<const char*>(p) - region);
    if ((offset & ((std::size_t{1} << kGranuleShift) - 1)) != 0) return nullptr;
    const std::uint8_t c = spans[offset / kSpanBytes].sizeClass.load(std::memory_order_acquire);
    if (c == kNoClass) return nullptr;
    *cls = c;
    return &granules[offset >> kGranuleShift];
  }

  std::size_t PageIndex(const void* p) const {
    return static_cast<std::size_t>(static_cast<const char*>(p) - region) / PageBytes();
  }

  // Called with the lock held. Locks bytes at addr when the budget of its kind allows and the
  // system agrees.
  bool TryLock(void* addr, std::size_t bytes, bool small) {
    const std::size_t limit = small ? lockLimit : largeLockLimit;
    if (bytes > limit || lockedBytes > limit - bytes || LockPages(addr, bytes) != 0) return false;
    lockedBytes += bytes;
    return true;
  }

  // Called with the lock held: gives the pages of [from, to) of a span of class cls a state.
  void PreparePages(int cls, char* from, char* to) {
    const bool small = kClassSizes[cls] <= kSmallBlockLimit;
    for (char* page = from; page < to; page += PageBytes()) {
      const bool locked = TryLock(page, PageBytes(), small);
      pages[PageIndex(page)] = locked ? kPageLocked : kPageUnlocked;
      if (!locked) unlockedBytes += PageBytes();
    }
  }

  // Called with the lock held, after locked memory went back: pages that could not be locked
  // before try again, small classes first.
  void RetryUnlockedPages() {
    if (unlockedBytes == 0) return;
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t index = 0; index < nextSpan * (kSpanBytes / PageBytes()); ++index) {
        if (pages[index] != kPageUnlocked) continue;
        const int cls = spans[index * PageBytes() / kSpanBytes].sizeClass.load(std::memory_order_relaxed);
        const bool small = kClassSizes[cls] <= kSmallBlockLimit;
        if (small != (pass == 0)) continue;
        if (!TryLock(region + index * PageBytes(), PageBytes(), small)) return;
        pages[index] = kPageLocked;
        unlockedBytes -= PageBytes();
      }
    }
  }

  // Called with the lock held: makes a new span of class cls the bump source.
  bool CarveSpan(int cls) {
    if (region == nullptr || nextSpan >= spanCount) return false;
    char* base = region + nextSpan * kSpanBytes;
    if (mprotect(base, kSpanBytes, PROT_READ | PROT_WRITE) != 0) return false;
    spans[nextSpan].sizeClass.store(static_cast<std::uint8_t>(cls), std::memory_order_release);
    ++nextSpan;
    bumpNext[cls] = base;
    pagesReady[cls] = base;
    // Sizes such as 48 or 192 do not divide the span: the tail that holds no whole slot stays unused.
    bumpEnd[cls] = base + kSpanBytes / kClassSizes[cls] * kClassSizes[cls];
    return true;
  }

  // Called with the lock held. Null when no slot of the class can be had.
  char* TakeSlotLocked(int cls) {
    if (FreeSlot* slot = freeLists[cls]) {
      CORVELLA_UNPOISON(slot, sizeof(FreeSlot));
      freeLists[cls] = slot->next;
      return reinterpret_cast<char*>(slot);
    }
    if (bumpNext[cls] >= bumpEnd[cls] && !CarveSpan(cls)) return nullptr;
    char* slot = bumpNext[cls];
    bumpNext[cls] += kClassSizes[cls];
    if (bumpNext[cls] > pagesReady[cls]) {
      char* ready = region + (RoundToPages(static_cast<std::size_t>(bumpNext[cls] - region)));
      PreparePages(cls, pagesReady[cls], ready);
      pagesReady[cls] = ready;
    }
    return slot;
  }

  void PushFreeLocked(int cls, char* slot) {
    auto* node = reinterpret_cast<FreeSlot*>(slot);
    CORVELLA_UNPOISON(node, sizeof(FreeSlot));
    node->next = freeLists[cls];
    freeLists[cls] = node;
  }

  void* AllocateLarge(std::size_t size) {
    const std::size_t bytes = RoundToPages(size);
    if (bytes == 0) return nullptr;
    void* block = Reserve(bytes);
    if (block == nullptr) return nullptr;
    if (mprotect(block, bytes, PROT_READ | PROT_WRITE) != 0) {
      munmap(block, bytes);
      return nullptr;
    }
    std::lock_guard<std::mutex> guard(lock);
    const bool locked = TryLock(block, bytes, false);
    try {
      largeBlocks.emplace(block, LargeBlock{bytes, bytes, locked});
    } catch (...) {
      if (locked) {
        UnlockPages(block, bytes);
        lockedBytes -= bytes;
      }
      munmap(block, bytes);
      return nullptr;
    }
    if (!locked) unlockedBytes += bytes;
    return block;
  }

  // Called with the lock held: the block is no longer locked (its budget goes to others).
  void UnlockLarge(void* block, LargeBlock& large) {
    if (!large.locked) return;
    UnlockPages(block, large.bytes);
    lockedBytes -= large.bytes;
    unlockedBytes += large.bytes;
    large.locked = false;
  }

  // Grows a large block to at least size bytes: within its reserve where there is room, else
  // by moving its pages into a new reserve twice the size. The bytes are never copied.
  void* GrowLarge(void* block, std::size_t size) {
    const std::size_t bytes = RoundToPages(size);
    if (bytes == 0) return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    auto it = largeBlocks.find(block);
    if (it == largeBlocks.end()) return nullptr;
    LargeBlock& large = it->second;
    if (bytes <= large.bytes) return block;
    const std::size_t added = bytes - large.bytes;
    if (large.locked && (added > largeLockLimit || lockedBytes > largeLockLimit - added)) UnlockLarge(block, large);
    char* tail = static_cast<char*>(block) + large.bytes;
    // The block stays one mapping, grown with mremap only, so that it can always move whole.
    if (bytes <= large.reserved && munmap(tail, added) == 0) {
      void* same = mremap(block, large.bytes, bytes, 0);
      if (same == MAP_FAILED && large.locked) {
        UnlockLarge(block, large);
        same = mremap(block, large.bytes, bytes, 0);
      }
      if (same != MAP_FAILED) {
        (large.locked ? lockedBytes : unlockedBytes) += added;
        large.bytes = bytes;
        return block;
      }
      // Another mapping took the freed room meanwhile: what is left of the reserve goes too.
      if (large.reserved > bytes) munmap(static_cast<char*>(block) + bytes, large.reserved - bytes);
      large.reserved = large.bytes;
    }
    const std::size_t reserved = bytes > SIZE_MAX / 2 ? bytes : bytes * 2;
    void* target = Reserve(reserved);
    if (target == nullptr) return nullptr;
    void* moved = mremap(block, large.bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, target);
    if (moved == MAP_FAILED && large.locked) {
      // The system would not lock the added pages: the block goes on unlocked.
      UnlockLarge(block, large);
      moved = mremap(block, large.bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, target);
    }
    if (moved == MAP_FAILED) {
      munmap(target, reserved);
      return nullptr;
    }
    if (large.reserved > large.bytes) munmap(tail, large.reserved - large.bytes);
    (large.locked ? lockedBytes : unlockedBytes) += added;
    auto node = largeBlocks.extract(it);
    node.key() = moved;
    node.mapped().bytes = bytes;
    node.mapped().reserved = reserved;
    largeBlocks.insert(std::move(node));
    return moved;
  }
};

// Per-thread cache of free slots of the process heap, one list per size class.
// Trivial on purpose: thread-local storage starts zeroed, so no constructor has to run.
struct CSecureHeap::ThreadCache {
  std::array<FreeSlot*, kClassCount> heads;
  std::array<int, kClassCount> counts;

  void Flush() {
    CSecureHeap::Impl& impl = *CSecureHeap::Process().m_impl;
    std::lock_guard<std::mutex> guard(impl.lock);
    for (int c = 0; c < kClassCount; ++c) {
      while (FreeSlot* slot = heads[c]) {
        heads[c] = slot->next;
        impl.PushFreeLocked(c, reinterpret_cast<char*>(slot));
      }
      counts[c] = 0;
    }
  }

  char* Pop(int cls) {
    FreeSlot* slot = heads[cls];
    if (slot == nullptr) return nullptr;
    CORVELLA_UNPOISON(slot, sizeof(FreeSlot));
    heads[cls] = slot->next;
    --counts[cls];
    return reinterpret_cast<char*>(slot);
  }

  void Push(int cls, char* block) {
    auto* slot = reinterpret_cast<FreeSlot*>(block);
    slot->next = heads[cls];
    heads[cls] = slot;
    ++counts[cls];
  }

  void Refill(CSecureHeap::Impl& impl, int cls) {
    std::lock_guard<std::mutex> guard(impl.lock);
    const int count = static_cast<int>(std::clamp<std::size_t>(kCacheRefillBytes / kClassSizes[cls], 1, kCacheRefill));
    for (int i = 0; i < count; ++i) {
      char* slot = impl.TakeSlotLocked(cls);
      if (slot == nullptr) break;
      Push(cls, slot);
    }
  }

  void Drain(CSecureHeap::Impl& impl, int cls) {
    std::lock_guard<std::mutex> guard(impl.lock);
    while (counts[cls] > kCacheLimit / 2) impl.PushFreeLocked(cls, Pop(cls));
  }
};

namespace {

// The cache is plain thread-local data (initial-exec, so reaching it costs no call); a
// thread-specific key flushes it back to the heap when the thread ends. After that the
// thread takes the locked path.
enum class CacheState : std::uint8_t { Unused, Active, Gone };
thread_local CSecureHeap::ThreadCache t_cache __attribute__((tls_model("initial-exec")));
thread_local CacheState t_cacheState __attribute__((tls_model("initial-exec"))) = CacheState::Unused;

pthread_key_t g_cacheKey;

void FlushCacheAtThreadExit(void*) {
  t_cache.Flush();
  t_cacheState = CacheState::Gone;
}

__attribute__((noinline)) CSecureHeap::ThreadCache* StartCacheOfThread() {
  if (t_cacheState == CacheState::Gone) return nullptr;
  static const bool keyMade = pthread_key_create(&g_cacheKey, &FlushCacheAtThreadExit) == 0;
  if (!keyMade || pthread_setspecific(g_cacheKey, &t_cache) != 0) return nullptr;
  t_cacheState = CacheState::Active;
  return &t_cache;
}

inline CSecureHeap::ThreadCache* CacheOfThread() {
  if (__builtin_expect(t_cacheState == CacheState::Active, 1)) return &t_cache;
  return StartCacheOfThread();
}

}  // namespace

CSecureHeap::CSecureHeap() : CSecureHeap(Options{}) {}

CSecureHeap::CSecureHeap(const Options& options) : m_impl(new Impl) {
  Impl& impl = *m_impl;
  impl.options = options;
  impl.lockLimit = std::min(options.lockBudget, SystemLockLimit());
  impl.largeLockLimit = impl.lockLimit - std::min(impl.lockLimit / 2, kSmallReserveCap);
  if (impl.lockLimit == SIZE_MAX) impl.largeLockLimit = SIZE_MAX;
  const std::size_t spans = options.regionBytes / kSpanBytes;
  if (spans == 0) return;
  void* region = Reserve(spans * kSpanBytes);
  if (region == nullptr) return;
  impl.spans.reset(new (std::nothrow) Span[spans]);
  const std::size_t granuleBytes = spans * kSpanBytes >> kGranuleShift;
  const std::size_t pageStateBytes = spans * kSpanBytes / PageBytes();
  void* granules = mmap(nullptr, granuleBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  void* pages = mmap(nullptr, pageStateBytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (!impl.spans || granules == MAP_FAILED || pages == MAP_FAILED) {
    if (granules != MAP_FAILED) munmap(granules, granuleBytes);
    if (pages != MAP_FAILED) munmap(pages, pageStateBytes);
    munmap(region, spans * kSpanBytes);
    impl.spans.reset();
    return;
  }
  impl.granules = static_cast<std::atomic<std::uint8_t>*>(granules);
  impl.granuleBytes = granuleBytes;
  impl.pages = static_cast<std::uint8_t*>(pages);
  impl.pageStateBytes = pageStateBytes;
  impl.region = static_cast<char*>(region);
  impl.spanCount = spans;
  m_region = impl.region;
  m_regionBytes = spans * kSpanBytes;
  m_spanClasses = &impl.spans[0].sizeClass;
  m_granules = impl.granules;
}

CSecureHeap::~CSecureHeap() {
  Impl& impl = *m_impl;
  if (impl.granules != nullptr) munmap(impl.granules, impl.granuleBytes);
  if (impl.pages != nullptr) munmap(impl.pages, impl.pageStateBytes);
  if (impl.region != nullptr) munmap(impl.region, impl.spanCount * kSpanBytes);
  for (const auto& [block, large] : impl.largeBlocks) munmap(const_cast<void*>(block), large.reserved);
  delete m_impl;
}

CSecureHeap& CSecureHeap::CreateProcessHeap() {
  alignas(CSecureHeap) static unsigned char storage[sizeof(CSecureHeap)];
  auto* heap = new (storage) CSecureHeap();
  heap->m_usesThreadCache = true;
  // The heap's lock is held across fork, so that a child forked while another thread allocates
  // does not inherit it locked.
  static Impl* impl = heap->m_impl;
  pthread_atfork([] { impl->lock.lock(); }, [] { impl->lock.unlock(); }, [] { impl->lock.unlock(); });
  return *heap;
}

void* CSecureHeap::Allocate(std::size_t size) {
  if (__builtin_expect(m_failAfter.load(std::memory_order_relaxed) >= 0, 0) && !TakeInjectedAllowance())
    return nullptr;
  Impl& impl = *m_impl;
  const int cls = ClassOf(size);
  if (cls < 0) return impl.AllocateLarge(size);
  char* slot = nullptr;
  ThreadCache* cache = m_usesThreadCache ? CacheOfThread() : nullptr;
  if (__builtin_expect(cache != nullptr, 1)) {
    slot = cache->Pop(cls);
    if (slot == nullptr) {
      cache->Refill(impl, cls);
      slot = cache->Pop(cls);
    }
  } else {
    std::lock_guard<std::mutex> guard(impl.lock);
    slot = impl.TakeSlotLocked(cls);
  }
  // With the region used up, a block gets a mapping of its own.
  if (slot == nullptr) return impl.AllocateLarge(size);
  m_granules[static_cast<std::size_t>(slot - m_region) >> kGranuleShift].store(kSlotInUse, std::memory_order_relaxed);
  CORVELLA_UNPOISON(slot, size);
  CORVELLA_POISON(slot + size, kClassSizes[cls] - size);
  return slot;
}

bool CSecureHeap::Free(void* block) {
  const std::size_t offset = static_cast<std::size_t>(static_cast<char*>(block) - m_region);
  if (block == nullptr || m_region == nullptr || offset >= m_regionBytes) return FreeSlow(block);
  if ((offset & ((std::size_t{1} << kGranuleShift) - 1)) != 0) return false;
  const std::uint8_t cls = m_spanClasses[offset / kSpanBytes].load(std::memory_order_acquire);
  if (cls == kNoClass) return false;
  std::atomic<std::uint8_t>& state = m_granules[offset >> kGranuleShift];
  if (state.load(std::memory_order_relaxed) != kSlotInUse) return false;
  const std::size_t slotBytes = kClassSizes[cls];
  CORVELLA_UNPOISON(block, slotBytes);
  if (FreeObserver fn = m_observer.load(std::memory_order_acquire))
    fn(block, slotBytes, m_observerUser.load(std::memory_order_acquire));
  Wipe(block, slotBytes);
  state.store(kSlotFree, std::memory_order_relaxed);
  char* slot = static_cast<char*>(block);
  ThreadCache* cache = m_usesThreadCache ? CacheOfThread() : nullptr;
  if (__builtin_expect(cache != nullptr, 1)) {
    cache->Push(cls, slot);
    if (cache->counts[cls] > kCacheLimit) cache->Drain(*m_impl, cls);
  } else {
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->PushFreeLocked(cls, slot);
  }
  CORVELLA_POISON(slot + sizeof(FreeSlot), slotBytes - sizeof(FreeSlot));
  return true;
}

// Large blocks, outside the region of small blocks.
bool CSecureHeap::FreeSlow(void* block) {
  if (block == nullptr) return false;
  Impl& impl = *m_impl;
  std::unique_lock<std::mutex> guard(impl.lock);
  auto it = impl.largeBlocks.find(block);
  if (it == impl.largeBlocks.end()) return false;
  const LargeBlock large = it->second;
  impl.largeBlocks.erase(it);
  if (large.locked) {
    impl.lockedBytes -= large.bytes;
    impl.RetryUnlockedPages();
  } else {
    impl.unlockedBytes -= large.bytes;
  }
  guard.unlock();
  if (FreeObserver fn = m_observer.load(std::memory_order_acquire))
    fn(block, large.bytes, m_observerUser.load(std::memory_order_acquire));
  Wipe(block, large.bytes);
  if (large.locked) UnlockPages(block, large.bytes);
  munmap(block, large.reserved);
  return true;
}

void* CSecureHeap::Reallocate(void* block, std::size_t keep, std::size_t size) {
  if (block == nullptr) return Allocate(size);
  const std::size_t usable = UsableSize(block);
  if (usable == 0) return nullptr;
  if (size <= usable) {
    CORVELLA_UNPOISON(block, size);
    return block;
  }
  if (m_failAfter.load(std::memory_order_relaxed) >= 0 && !TakeInjectedAllowance()) return nullptr;
  if (!m_impl->InRegion(block)) return m_impl->GrowLarge(block, size);
  void* grown = Allocate(size);
  if (grown == nullptr) return nullptr;
  std::memcpy(grown, block, std::min(keep, usable));
  Free(block);
  return grown;
}

bool CSecureHeap::TakeInjectedAllowance() {
  long left = m_failAfter.load(std::memory_order_relaxed);
  while (left > 0 && !m_failAfter.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
  }
  return left != 0;
}

void CSecureHeap::SetFailAfter(long allocations) {
  m_failAfter.store(allocations < 0 ? -1 : allocations, std::memory_order_relaxed);
}

bool CSecureHeap::Contains(const void* address) const {
  const Impl& impl = *m_impl;
  if (impl.InRegion(address)) return true;
  const auto addr = reinterpret_cast<std::uintptr_t>(address);
  std::lock_guard<std::mutex> guard(impl.lock);
  for (const auto& [block, large] : impl.largeBlocks) {
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    if (addr >= begin && addr - begin < large.reserved) return true;
  }
  return false;
}

bool CSecureHeap::Owns(const void* block) const { return UsableSize(block) != 0; }

std::size_t CSecureHeap::UsableSize(const void* block) const {
  if (block == nullptr) return 0;
  const Impl& impl = *m_impl;
  int cls = 0;
  if (auto* state = impl.SlotState(block, &cls))
    return state->load(std::memory_order_relaxed) == kSlotInUse ? kClassSizes[cls] : 0;
  if (impl.InRegion(block)) return 0;
  std::lock_guard<std::mutex> guard(impl.lock);
  auto it = impl.largeBlocks.find(block);
  return it != impl.largeBlocks.end() ? it->second.bytes : 0;
}

bool CSecureHeap::IsLocked(const void* block) const {
  const Impl& impl = *m_impl;
  int cls = 0;
  std::lock_guard<std::mutex> guard(impl.lock);
  if (impl.SlotState(block, &cls) != nullptr) {
    const char* first = static_cast<const char*>(block);
    for (std::size_t index = impl.PageIndex(first); index <= impl.PageIndex(first + kClassSizes[cls] - 1); ++index)
      if (impl.pages[index] != kPageLocked) return false;
    return true;
  }
  auto it = impl.largeBlocks.find(block);
  return it != impl.largeBlocks.end() && it->second.locked;
}

bool CSecureHeap::AllLocked() const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  return m_impl->unlockedBytes == 0;
}

CSecureHeap::Stats CSecureHeap::GetStats() const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  return {m_impl->lockedBytes, m_impl->unlockedBytes, m_impl->largeBlocks.size()};
}

void CSecureHeap::SetFreeObserver(FreeObserver observer, void* user) {
  m_observerUser.store(user, std::memory_order_release);
  m_observer.store(observer, std::memory_order_release);
}

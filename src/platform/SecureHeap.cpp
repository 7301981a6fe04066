#include "platform/SecureHeap.h"

#include <sys/mman.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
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

// Slots handed out keep state 1; free slots (in a cache, a free list or never used) keep 0.
constexpr std::uint8_t kSlotFree = 0;
constexpr std::uint8_t kSlotInUse = 1;

// The thread caches hold at most this many slots of one class before they give half back.
constexpr int kCacheLimit = 64;
constexpr int kCacheRefill = 16;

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

int ClassOf(std::size_t size) {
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

struct FreeSlot {
  FreeSlot* next;
};

struct Span {
  std::atomic<std::uint8_t> sizeClass{kNoClass};
};

}  // namespace

struct CSecureHeap::Impl {
  Options options;
  char* region = nullptr;
  std::size_t spanCount = 0;
  std::unique_ptr<Span[]> spans;
  std::atomic<std::uint8_t>* granules = nullptr;  // state bytes, see kGranuleShift
  std::size_t granuleBytes = 0;

  mutable std::mutex lock;
  std::size_t nextSpan = 0;                  // spans below this index are carved
  bool lockRefused = false;                  // the system (or the budget) refused to lock more
  std::size_t lockedBytes = 0;
  std::array<FreeSlot*, kClassCount> freeLists{};
  std::array<char*, kClassCount> bumpNext{};  // next never-used slot of the class's newest span
  std::array<char*, kClassCount> bumpEnd{};
  std::unordered_map<const void*, std::size_t> largeBlocks;
  std::unordered_map<const void*, std::size_t> fallbackBlocks;

  std::atomic<FreeObserver> observer{nullptr};
  std::atomic<void*> observerUser{nullptr};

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

  bool LockWithinBudget(void* addr, std::size_t bytes) {
    if (lockRefused || lockedBytes + bytes > options.lockBudget || LockPages(addr, bytes) != 0) {
      lockRefused = true;
      return false;
    }
    lockedBytes += bytes;
    return true;
  }

  // Called with the lock held: makes a new span of class cls the bump source.
  bool CarveSpan(int cls) {
    if (region == nullptr || nextSpan >= spanCount || lockRefused) return false;
    char* base = region + nextSpan * kSpanBytes;
    if (mprotect(base, kSpanBytes, PROT_READ | PROT_WRITE) != 0) return false;
    if (!LockWithinBudget(base, kSpanBytes)) {
      mprotect(base, kSpanBytes, PROT_NONE);
      return false;
    }
    spans[nextSpan].sizeClass.store(static_cast<std::uint8_t>(cls), std::memory_order_release);
    ++nextSpan;
    bumpNext[cls] = base;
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
    return slot;
  }

  void PushFreeLocked(int cls, char* slot) {
    auto* node = reinterpret_cast<FreeSlot*>(slot);
    CORVELLA_UNPOISON(node, sizeof(FreeSlot));
    node->next = freeLists[cls];
    freeLists[cls] = node;
  }

  void* AllocateLarge(std::size_t size) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t bytes = (size + page - 1) / page * page;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    madvise(block, bytes, MADV_DONTDUMP);
    std::lock_guard<std::mutex> guard(lock);
    if (!LockWithinBudget(block, bytes)) {
      munmap(block, bytes);
      return nullptr;
    }
    largeBlocks.emplace(block, bytes);
    return block;
  }

  void* AllocateFallback(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    try {
      fallbackBlocks.emplace(block, size);
    } catch (...) {
      std::free(block);
      return nullptr;
    }
    return block;
  }

  void Observe(const void* block, std::size_t size) const {
    if (FreeObserver fn = observer.load(std::memory_order_acquire))
      fn(block, size, observerUser.load(std::memory_order_acquire));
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
    for (int i = 0; i < kCacheRefill; ++i) {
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

CSecureHeap::ThreadCache* CacheOfThread() {
  if (t_cacheState == CacheState::Active) return &t_cache;
  if (t_cacheState == CacheState::Gone) return nullptr;
  static const bool keyMade = pthread_key_create(&g_cacheKey, &FlushCacheAtThreadExit) == 0;
  if (!keyMade || pthread_setspecific(g_cacheKey, &t_cache) != 0) return nullptr;
  t_cacheState = CacheState::Active;
  return &t_cache;
}

}  // namespace

CSecureHeap::CSecureHeap() : CSecureHeap(Options{}) {}

CSecureHeap::CSecureHeap(const Options& options) : m_impl(new Impl) {
  m_impl->options = options;
  const std::size_t spans = options.regionBytes / kSpanBytes;
  if (spans == 0) return;
  void* region = mmap(nullptr, spans * kSpanBytes, PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (region == MAP_FAILED) return;
  madvise(region, spans * kSpanBytes, MADV_DONTDUMP);
  m_impl->spans.reset(new (std::nothrow) Span[spans]);
  if (!m_impl->spans) {
    munmap(region, spans * kSpanBytes);
    return;
  }
  const std::size_t granuleBytes = spans * kSpanBytes >> kGranuleShift;
  void* granules = mmap(nullptr, granuleBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (granules == MAP_FAILED) {
    munmap(region, spans * kSpanBytes);
    m_impl->spans.reset();
    return;
  }
  m_impl->granules = static_cast<std::atomic<std::uint8_t>*>(granules);
  m_impl->granuleBytes = granuleBytes;
  m_impl->region = static_cast<char*>(region);
  m_impl->spanCount = spans;
  m_region = m_impl->region;
  m_regionBytes = spans * kSpanBytes;
  m_spanClasses = &m_impl->spans[0].sizeClass;
  m_granules = m_impl->granules;
}

CSecureHeap::~CSecureHeap() {
  Impl& impl = *m_impl;
  if (impl.granules != nullptr) munmap(impl.granules, impl.granuleBytes);
  if (impl.region != nullptr) munmap(impl.region, impl.spanCount * kSpanBytes);
  for (const auto& [block, bytes] : impl.largeBlocks) munmap(const_cast<void*>(block), bytes);
  for (const auto& [block, size] : impl.fallbackBlocks) std::free(const_cast<void*>(block));
  delete m_impl;
}

CSecureHeap& CSecureHeap::CreateProcessHeap() {
  alignas(CSecureHeap) static unsigned char storage[sizeof(CSecureHeap)];
  auto* heap = new (storage) CSecureHeap();
  heap->m_usesThreadCache = true;
  return *heap;
}

void* CSecureHeap::Allocate(std::size_t size) {
  if (m_failAfter.load(std::memory_order_relaxed) >= 0 && !TakeInjectedAllowance()) return nullptr;
  Impl& impl = *m_impl;
  const int cls = ClassOf(size);
  if (cls < 0) {
    if (void* block = impl.AllocateLarge(size)) return block;
    return impl.AllocateFallback(size);
  }
  char* slot = nullptr;
  ThreadCache* cache = m_usesThreadCache ? CacheOfThread() : nullptr;
  if (cache != nullptr) {
    slot = cache->Pop(cls);
    if (slot == nullptr) {
      cache->Refill(impl, cls);
      slot = cache->Pop(cls);
    }
  } else {
    std::lock_guard<std::mutex> guard(impl.lock);
    slot = impl.TakeSlotLocked(cls);
  }
  if (slot == nullptr) return impl.AllocateFallback(size);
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
  CORVELLA_UNPOISON(block, kClassSizes[cls]);
  Impl& impl = *m_impl;
  impl.Observe(block, kClassSizes[cls]);
  state.store(kSlotFree, std::memory_order_relaxed);
  char* slot = static_cast<char*>(block);
  ThreadCache* cache = m_usesThreadCache ? CacheOfThread() : nullptr;
  if (cache != nullptr) {
    cache->Push(cls, slot);
    if (cache->counts[cls] > kCacheLimit) cache->Drain(impl, cls);
  } else {
    std::lock_guard<std::mutex> guard(impl.lock);
    impl.PushFreeLocked(cls, slot);
  }
  CORVELLA_POISON(slot + sizeof(FreeSlot), kClassSizes[cls] - sizeof(FreeSlot));
  return true;
}

// Blocks outside the region of small blocks: large mappings and plain-heap blocks.
bool CSecureHeap::FreeSlow(void* block) {
  if (block == nullptr) return false;
  Impl& impl = *m_impl;
  std::unique_lock<std::mutex> guard(impl.lock);
  if (auto it = impl.largeBlocks.find(block); it != impl.largeBlocks.end()) {
    const std::size_t bytes = it->second;
    impl.largeBlocks.erase(it);
    impl.lockedBytes -= bytes;
    guard.unlock();
    impl.Observe(block, bytes);
    UnlockPages(block, bytes);
    munmap(block, bytes);
    return true;
  }
  if (auto it = impl.fallbackBlocks.find(block); it != impl.fallbackBlocks.end()) {
    const std::size_t size = it->second;
    impl.fallbackBlocks.erase(it);
    guard.unlock();
    impl.Observe(block, size);
    std::free(block);
    return true;
  }
  return false;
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
  for (const auto* blocks : {&impl.largeBlocks, &impl.fallbackBlocks})
    for (const auto& [block, bytes] : *blocks) {
      const auto begin = reinterpret_cast<std::uintptr_t>(block);
      if (addr >= begin && addr < begin + bytes) return true;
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
  if (auto it = impl.largeBlocks.find(block); it != impl.largeBlocks.end()) return it->second;
  if (auto it = impl.fallbackBlocks.find(block); it != impl.fallbackBlocks.end())
    return std::max<std::size_t>(it->second, 1);
  return 0;
}

bool CSecureHeap::IsLocked(const void* block) const {
  const Impl& impl = *m_impl;
  int cls = 0;
  if (impl.SlotState(block, &cls) != nullptr) return true;
  std::lock_guard<std::mutex> guard(impl.lock);
  return impl.largeBlocks.count(block) != 0;
}

CSecureHeap::Stats CSecureHeap::GetStats() const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  return {m_impl->lockedBytes, m_impl->largeBlocks.size(), m_impl->fallbackBlocks.size()};
}

void CSecureHeap::SetFreeObserver(FreeObserver observer, void* user) {
  m_impl->observerUser.store(user, std::memory_order_release);
  m_impl->observer.store(observer, std::memory_order_release);
}

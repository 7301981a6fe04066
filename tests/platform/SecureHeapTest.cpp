/*
 * Exercises a heap whose blocks are wiped on release, left out of core dumps and locked in memory
 * as far as a budget allows. Several tests share the process-wide heap, so they give back their
 * blocks and undo injected failures; those that need their own region size, lock budget or
 * observer build a private one. Small and large blocks are served differently, which is why many
 * cases use a size of each kind.
 */
#include "platform/SecureHeap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"

namespace {

TEST(SecureHeap, BlocksOfEverySizeAreUsableOwnedAndLocked) {
  CSecureHeap& heap = CSecureHeap::Process();
  // Neighbours such as 16 and 17 or 32768 and 32769 catch rounding at a boundary. Size 0 still
  // yields a block of its own that has to be freed.
  const std::size_t sizes[] = {0, 1, 15, 16, 17, 64, 100, 256, 257, 4096, 32768, 32769, 65536, 1 << 20};
  std::vector<void*> blocks;
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    void* block = heap.Allocate(size);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(heap.Owns(block));
    EXPECT_GE(heap.UsableSize(block), size);
    EXPECT_TRUE(heap.IsLocked(block));
    std::memset(block, 0xA5, size);
    blocks.push_back(block);
  }
  // Freeing waits until all blocks exist, so none of them can be a slot reused from an earlier
  // size.
  for (void* block : blocks) {
    EXPECT_TRUE(heap.Free(block));
    EXPECT_FALSE(heap.Owns(block));
  }
}

TEST(SecureHeap, PointersItDidNotHandOutAreIgnored) {
  CSecureHeap& heap = CSecureHeap::Process();
  int onStack = 0;
  void* fromMalloc = std::malloc(32);
  char* block = static_cast<char*>(heap.Allocate(48));
  char* large = static_cast<char*>(heap.Allocate(100000));
  ASSERT_NE(block, nullptr);
  ASSERT_NE(large, nullptr);

  // The two inside pointers lie in memory the heap does manage, so a range check is not enough:
  // only the start of a block counts.
  struct Case {
    const char* name;
    void* pointer;
  } foreign[] = {{"null", nullptr},         {"stack", &onStack},        {"malloc", fromMalloc},
                 {"inside a block", block + 1}, {"inside a large block", large + 4096}};
  for (const Case& c : foreign) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(heap.Owns(c.pointer));
    EXPECT_FALSE(heap.Free(c.pointer));
  }
  // The real blocks survived the foreign frees and go back exactly once.
  EXPECT_TRUE(heap.Free(block));
  EXPECT_FALSE(heap.Free(block));
  EXPECT_TRUE(heap.Free(large));
  EXPECT_FALSE(heap.Free(large));
  std::free(fromMalloc);
}

// The VmFlags of the mapping that holds address, from /proc/self/smaps.
std::string MappingFlags(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto target = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t begin = 0, end = 0;
    // A mapping's header line has its first colon after the first space, in the device number,
    // while a field line such as "VmFlags: rd" has it before. The second test therefore keeps
    // field lines from being taken for headers.
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " ", &begin, &end) == 2 && line.find(':') > line.find(' ')) {
      // The end address is exclusive. The result holds for the field lines that follow, until the
      // next header.
      inside = target >= begin && target < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return "";
}

// Bytes of this process read through the kernel, so that memory the sanitizer keeps poisoned
// after a release can be looked at too.
std::vector<unsigned char> ReadOwnMemory(const void* address, std::size_t size) {
  std::vector<unsigned char> bytes(size);
  std::ifstream mem("/proc/self/mem", std::ios::binary);
  mem.seekg(static_cast<std::streamoff>(reinterpret_cast<std::uintptr_t>(address)));
  mem.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  // A short or failed read gives an empty vector, which the caller notices by its size.
  if (!mem) bytes.clear();
  return bytes;
}

TEST(SecureHeap, EveryBlockIsLeftOutOfCoreDumpsLockedOrNot) {
  struct Case {
    const char* name;
    std::size_t lockBudget;
  } cases[] = {{"unlimited", SIZE_MAX}, {"nothing may be locked", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSecureHeap::Options options;
    options.regionBytes = 1 << 20;
    options.lockBudget = c.lockBudget;
    CSecureHeap heap(options);
    void* small = heap.Allocate(40);
    void* large = heap.Allocate(200000);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    void* grown = heap.Reallocate(large, 200000, 5 << 20);  // moves into a reserve of its own
    ASSERT_NE(grown, nullptr);
    for (void* block : {small, grown}) {
      EXPECT_TRUE(heap.Owns(block));
      EXPECT_TRUE(heap.Contains(block));
      // The kernel shows "dd" for a mapping left out of core dumps. It must be there with a budget
      // of 0 too, since leaving a block out does not depend on locking it.
      EXPECT_NE(MappingFlags(block).find(" dd"), std::string::npos) << MappingFlags(block);
      EXPECT_EQ(heap.IsLocked(block), c.lockBudget != 0);
    }
    // The flag belongs to a mapping, and a grown block might span several, so its last byte is
    // looked up as well.
    EXPECT_NE(MappingFlags(static_cast<char*>(grown) + (5 << 20) - 1).find(" dd"), std::string::npos);
    EXPECT_EQ(heap.AllLocked(), c.lockBudget != 0);
    if (c.lockBudget == 0) {
      EXPECT_EQ(heap.GetStats().lockedBytes, 0u);
    }
    EXPECT_TRUE(heap.Free(small));
    EXPECT_TRUE(heap.Free(grown));
    // Zero also shows that growing the large block did not leave its old place counted.
    EXPECT_EQ(heap.GetStats().largeBlocks, 0u);
  }
  int onStack = 0;
  EXPECT_FALSE(CSecureHeap::Process().Contains(&onStack));
}

TEST(SecureHeap, ReleasedBlocksAreWiped) {
  CSecureHeap& heap = CSecureHeap::Process();
  for (std::size_t size : {16u, 192u, 3072u}) {  // whole slots, every byte addressable
    SCOPED_TRACE(size);
    auto* block = static_cast<unsigned char*>(heap.Allocate(size));
    ASSERT_NE(block, nullptr);
    const std::size_t usable = heap.UsableSize(block);
    std::memset(block, 0x5A, usable);
    ASSERT_TRUE(heap.Free(block));
    const std::vector<unsigned char> after = ReadOwnMemory(block, usable);
    ASSERT_EQ(after.size(), usable);
    // The first word links the free slot into its list; no byte of the old content survives.
    EXPECT_EQ(std::count(after.begin(), after.end(), 0x5A), 0);
    // With 8-byte pointers a 192-byte slot must hold 184 zeros after its first word.
    EXPECT_EQ(std::count(after.begin() + sizeof(void*), after.end(), 0), static_cast<long>(usable - sizeof(void*)));
  }
}

TEST(SecureHeap, SmallBlocksKeepTheLockBudgetThatLargeOnesCannotUseUp) {
  CSecureHeap::Options options;
  options.regionBytes = 4 << 20;
  options.lockBudget = 128 * 1024;
  CSecureHeap heap(options);
  // Large buffers may lock at most half of the budget.
  void* buffer = heap.Allocate(40 * 1024);
  // 40 KiB are locked already and another 40 would make 80, past the 64 KiB that half the budget
  // allows. The block is still handed out, only unlocked.
  void* tooMuch = heap.Allocate(40 * 1024);
  ASSERT_NE(buffer, nullptr);
  ASSERT_NE(tooMuch, nullptr);
  EXPECT_TRUE(heap.IsLocked(buffer));
  EXPECT_FALSE(heap.IsLocked(tooMuch));
  EXPECT_FALSE(heap.AllLocked());
  EXPECT_TRUE(heap.Free(tooMuch));
  // The answer reflects the blocks held now, so it turns true again once the unlocked one is gone.
  EXPECT_TRUE(heap.AllLocked());
  // Passwords still find locked pages; once the budget is gone, blocks keep coming unlocked.
  std::vector<void*> keys;
  for (int i = 0; i < 2000; ++i) {  // 2000 x 64 bytes: 32 pages, more than the budget has left
    void* key = heap.Allocate(64);
    ASSERT_NE(key, nullptr);
    keys.push_back(key);
  }
  // The buffer leaves at most 128 - 40 = 88 KiB, or 22 pages of 4 KiB, for the 32 the keys need.
  // Early keys are therefore locked and late ones are not.
  EXPECT_TRUE(heap.IsLocked(keys.front()));
  EXPECT_FALSE(heap.IsLocked(keys.back()));
  EXPECT_FALSE(heap.AllLocked());
  EXPECT_LE(heap.GetStats().lockedBytes, 128u * 1024u);
  // When locked memory goes back, pages that were refused get their lock after all.
  const auto firstUnlocked = std::find_if(keys.begin(), keys.end(), [&](void* k) { return !heap.IsLocked(k); });
  ASSERT_NE(firstUnlocked, keys.end());
  // No allocation follows before the next check, so the release itself has to lock the refused
  // page.
  EXPECT_TRUE(heap.Free(buffer));
  EXPECT_TRUE(heap.IsLocked(*firstUnlocked));
  for (void* key : keys) EXPECT_TRUE(heap.Free(key));
}

TEST(SecureHeap, ReallocateKeepsTheContentAndGrowsLargeBlocksInPlace) {
  CSecureHeap& heap = CSecureHeap::Process();
  auto* small = static_cast<char*>(heap.Allocate(20));
  std::memcpy(small, "0123456789", 11);
  // The 11 covers the ten digits and the closing zero. It is less than the 20 bytes allocated, yet
  // enough for the text to survive the move.
  auto* medium = static_cast<char*>(heap.Reallocate(small, 11, 3000));
  ASSERT_NE(medium, nullptr);
  EXPECT_STREQ(medium, "0123456789");
  // A block that moved is released by the call, so the old pointer must not be freed again.
  EXPECT_FALSE(heap.Owns(small));
  auto* large = static_cast<char*>(heap.Reallocate(medium, 11, 100000));
  ASSERT_NE(large, nullptr);
  EXPECT_STREQ(large, "0123456789");
  large[99999] = 'x';
  // The first growth moves the pages into a reserve twice the size; within it the block stays.
  auto* moved = static_cast<char*>(heap.Reallocate(large, 100000, 300000));
  ASSERT_NE(moved, nullptr);
  // Twice 300000 is 600000 bytes of reserve, so 550000 still fits and the pointer must not change.
  auto* inPlace = static_cast<char*>(heap.Reallocate(moved, 300000, 550000));
  EXPECT_EQ(inPlace, moved);
  EXPECT_STREQ(inPlace, "0123456789");
  EXPECT_EQ(inPlace[99999], 'x');
  EXPECT_GE(heap.UsableSize(inPlace), 550000u);
  inPlace[549999] = 'y';
  int onStack = 0;
  EXPECT_EQ(heap.Reallocate(&onStack, 4, 100), nullptr);
  EXPECT_TRUE(heap.Free(inPlace));
}

TEST(SecureHeap, InjectedFailuresStopAllocationUntilReset) {
  CSecureHeap& heap = CSecureHeap::Process();
  // The count spans small and large blocks alike: first and second use it up, then both the third
  // allocation and the growth fail.
  heap.SetFailAfter(2);
  void* first = heap.Allocate(16);
  void* second = heap.Allocate(100000);
  void* third = heap.Allocate(16);
  void* grown = heap.Reallocate(first, 16, 5000);
  // Results are checked only after this reset, so the shared heap cannot be left failing for later
  // tests.
  heap.SetFailAfter(-1);
  void* after = heap.Allocate(16);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(third, nullptr);
  EXPECT_EQ(grown, nullptr);
  EXPECT_NE(after, nullptr);
  // The failed growth left first untouched, so it still has to be freed here.
  for (void* block : {first, second, after}) EXPECT_TRUE(heap.Free(block));
}

TEST(SecureHeap, ObserverSeesEveryReleasedBlockAlreadyWiped) {
  CSecureHeap::Options options;
  options.regionBytes = 1 << 20;
  CSecureHeap heap(options);
  struct Seen {
    const void* block = nullptr;
    std::string content;
  } seen;
  heap.SetFreeObserver(
      [](const void* block, std::size_t size, void* user) {
        auto* s = static_cast<Seen*>(user);
        s->block = block;
        // The content is copied during the callback, the moment at which it must already be zero.
        s->content.assign(static_cast<const char*>(block), size);
      },
      &seen);
  for (std::size_t size : {16u, 100000u}) {
    SCOPED_TRACE(size);
    char* block = static_cast<char*>(heap.Allocate(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 'S', size);
    heap.Free(block);
    EXPECT_EQ(seen.block, block);
    // The observer may be told a larger size than was asked for, so the zeros are compared over
    // the whole reported length.
    EXPECT_GE(seen.content.size(), size);
    EXPECT_EQ(seen.content, std::string(seen.content.size(), '\0'));
  }
}

TEST(SecureHeap, ChildForkedWhileAnotherThreadAllocatesCanAllocate) {
  CSecureHeap& heap = CSecureHeap::Process();
  std::atomic<bool> stop{false};
  // Large blocks take the heap's lock on every call, so the other thread holds it often.
  std::thread churn([&] {
    while (!stop.load()) heap.Free(heap.Allocate(100000));
  });
  // Whether a fork falls into a moment when the lock is held is chance, hence the many rounds.
  // Only the forking thread exists in the child, so nobody there could release a lock the other
  // thread held.
  for (int i = 0; i < 50; ++i) {
    SCOPED_TRACE(i);
    const int code = RunForked(
        [&](int) {
          alarm(10);  // a child that inherited the lock held would wait for ever
          void* block = heap.Allocate(100000);
          return block != nullptr && heap.Free(block) ? 0 : 1;
        },
        nullptr);
    EXPECT_EQ(code, 0);
  }
  stop.store(true);
  // The thread uses stop by reference and has to end before this scope does.
  churn.join();
}

TEST(SecureHeap, BlocksMoveBetweenThreadsSafely) {
  CSecureHeap& heap = CSecureHeap::Process();
  constexpr int kThreads = 4;
  constexpr int kBlocks = 20000;
  // Each thread touches only its own inner vector, so they need no lock. Joining the threads
  // before the second round makes the lists visible to the others.
  std::vector<std::vector<char*>> made(kThreads);
  std::atomic<int> failures{0};
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < kBlocks; ++i) {
          // Sizes run from 16 to 16 + 239 = 255 bytes, so neighbouring allocations keep changing
          // size.
          const std::size_t size = 16 + static_cast<std::size_t>((i * 7 + t) % 240);
          char* block = static_cast<char*>(heap.Allocate(size));
          if (block == nullptr) {
            ++failures;
            continue;
          }
          // The mark is the thread's number plus one, so it is never zero and differs between
          // threads.
          std::memset(block, t + 1, size);
          made[t].push_back(block);
          if (i % 3 == 0) {  // free some at once, keep the rest for another thread
            heap.Free(made[t].back());
            made[t].pop_back();
          }
        }
      });
    for (auto& thread : threads) thread.join();
  }
  // Each thread frees the blocks another thread allocated, checking they were not shared.
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Thread 0 takes the blocks of thread 1, and thread 3 wraps round to those of thread 0.
      const auto& blocks = made[(t + 1) % kThreads];
      for (char* block : blocks) {
        // A block from thread 1 must still begin with 2; another value means its memory was also
        // given to someone else or wiped too early.
        if (block[0] != static_cast<char>((t + 1) % kThreads + 1)) ++failures;
        if (!heap.Free(block)) ++failures;
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace

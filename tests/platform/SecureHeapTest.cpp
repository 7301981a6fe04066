#include "platform/SecureHeap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

TEST(SecureHeap, BlocksOfEverySizeAreUsableOwnedAndLocked) {
  CSecureHeap& heap = CSecureHeap::Process();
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

TEST(SecureHeap, FallsBackToThePlainHeapWhenNothingMayBeLocked) {
  CSecureHeap::Options options;
  options.regionBytes = 1 << 20;
  options.lockBudget = 0;
  CSecureHeap heap(options);
  void* small = heap.Allocate(40);
  void* large = heap.Allocate(200000);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_FALSE(heap.IsLocked(small));
  EXPECT_FALSE(heap.IsLocked(large));
  EXPECT_TRUE(heap.Owns(small));
  EXPECT_EQ(heap.GetStats().fallbackBlocks, 2u);
  EXPECT_EQ(heap.GetStats().lockedBytes, 0u);
  int onStack = 0;
  EXPECT_FALSE(heap.Free(&onStack));
  EXPECT_TRUE(heap.Free(small));
  EXPECT_FALSE(heap.Free(small));
  EXPECT_TRUE(heap.Free(large));
  EXPECT_EQ(heap.GetStats().fallbackBlocks, 0u);
}

TEST(SecureHeap, LockBudgetRunsOutMidwayAndTheFallbackTakesOver) {
  CSecureHeap::Options options;
  options.regionBytes = 4 << 20;
  options.lockBudget = 64 * 1024;  // one span
  CSecureHeap heap(options);
  std::vector<void*> blocks;
  for (int i = 0; i < 2000; ++i) {  // 2000 x 64 bytes needs two spans
    void* block = heap.Allocate(64);
    ASSERT_NE(block, nullptr);
    blocks.push_back(block);
  }
  EXPECT_TRUE(heap.IsLocked(blocks.front()));
  EXPECT_FALSE(heap.IsLocked(blocks.back()));
  EXPECT_EQ(heap.GetStats().lockedBytes, 64u * 1024u);
  for (void* block : blocks) EXPECT_TRUE(heap.Free(block));
}

TEST(SecureHeap, ObserverSeesABlockBeforeItsMemoryIsReused) {
  CSecureHeap::Options options;
  options.regionBytes = 1 << 20;
  CSecureHeap heap(options);
  struct Seen {
    const void* block = nullptr;
    char first[8] = {};
  } seen;
  heap.SetFreeObserver(
      [](const void* block, std::size_t, void* user) {
        auto* s = static_cast<Seen*>(user);
        s->block = block;
        std::memcpy(s->first, block, sizeof s->first);
      },
      &seen);
  char* block = static_cast<char*>(heap.Allocate(16));
  std::memcpy(block, "secret!", 8);
  heap.Free(block);
  EXPECT_EQ(seen.block, block);
  EXPECT_STREQ(seen.first, "secret!");
}

TEST(SecureHeap, BlocksMoveBetweenThreadsSafely) {
  CSecureHeap& heap = CSecureHeap::Process();
  constexpr int kThreads = 4;
  constexpr int kBlocks = 20000;
  std::vector<std::vector<char*>> made(kThreads);
  std::atomic<int> failures{0};
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < kBlocks; ++i) {
          const std::size_t size = 16 + static_cast<std::size_t>((i * 7 + t) % 240);
          char* block = static_cast<char*>(heap.Allocate(size));
          if (block == nullptr) {
            ++failures;
            continue;
          }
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
      const auto& blocks = made[(t + 1) % kThreads];
      for (char* block : blocks) {
        if (block[0] != static_cast<char>((t + 1) % kThreads + 1)) ++failures;
        if (!heap.Free(block)) ++failures;
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace

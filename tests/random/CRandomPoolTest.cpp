#include "random/CRandomPool.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "random/RandomPoolProbe.h"
#include "support/ChildProcess.h"

namespace {

// A child made by the clone system call directly: the C library's fork handlers do not run in it.
pid_t CloneWithoutForkHandlers() { return static_cast<pid_t>(::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0)); }

// The next 20 bytes of pool as drawn in a child; empty when the child failed. The child gives
// up after a few seconds instead of hanging on a lock it inherited.
Bytes DrawInChild(CRandomPool& pool, pid_t (*makeChild)()) {
  std::string drawn;
  const int code = RunForked(
      [&pool](int output) {
        alarm(10);
        const CVariant out = pool.GetRandom(20);
        const auto* data = static_cast<const char*>(out.GetData());
        if (data == nullptr || out.GetLength() != 20) return 1;
        return write(output, data, 20) == 20 ? 0 : 1;
      },
      &drawn, makeChild);
  EXPECT_EQ(code, 0);
  return code == 0 ? Bytes(reinterpret_cast<const std::uint8_t*>(drawn.data()), drawn.size()) : Bytes();
}

TEST(CRandomPool, OutputIsStateAndCounterHashedBlockByBlock) {
  CRandomPool pool;
  const Bytes state = RandomPoolProbe::State(pool);
  ASSERT_EQ(state.size(), CRandomPool::kStateSize);
  const std::uint32_t counter = RandomPoolProbe::Counter(pool);
  EXPECT_EQ(counter, 0u);

  const CVariant out = pool.GetRandom(45);
  EXPECT_EQ(out.GetType(), CVT_BINARY);
  const Bytes expected = ExpectedBlock(state, 0) + ExpectedBlock(state, 1) + ExpectedBlock(state, 2).substr(0, 5);
  EXPECT_EQ(Hex(BytesOf(out)), Hex(expected));
  EXPECT_EQ(RandomPoolProbe::Counter(pool), 3u);
  EXPECT_EQ(RandomPoolProbe::State(pool), state);

  // The next output continues with the counter, not with the unused rest of the last block.
  const Bytes first = BytesOf(pool.GetRandom(20));
  const Bytes second = BytesOf(pool.GetRandom(20));
  EXPECT_EQ(first, ExpectedBlock(state, 3));
  EXPECT_EQ(second, ExpectedBlock(state, 4));
  EXPECT_NE(first, second);
  EXPECT_EQ(RandomPoolProbe::State(pool), state);
}

TEST(CRandomPool, RequestsWithoutBytesGiveAnEmptyBinaryAndUseNoBlock) {
  CRandomPool pool;
  for (unsigned count : {0u, static_cast<unsigned>(INT_MAX) + 1u, UINT_MAX}) {
    SCOPED_TRACE(count);
    const CVariant out = pool.GetRandom(count);
    EXPECT_EQ(out.GetType(), CVT_BINARY);
    EXPECT_EQ(out.GetLength(), 0u);
    EXPECT_EQ(RandomPoolProbe::Counter(pool), 0u);
  }
}

TEST(CRandomPool, AddEntropyHashesTheDataFollowedByTheState) {
  struct Case {
    const char* name;
    CVariant data;
    Bytes mixed;  // the bytes that go before the state
  };
  std::vector<Case> cases(5);
  cases[0] = {"empty variant", CVariant(), Bytes()};
  const Bytes twenty(reinterpret_cast<const std::uint8_t*>("0123456789abcdefghij"), 20);
  cases[1] = {"20 bytes", CVariant(), twenty};
  cases[1].data.SetBinary(twenty.data(), 20);
  const Bytes odd(reinterpret_cast<const std::uint8_t*>("seven!!"), 7);
  cases[2] = {"7 bytes", CVariant(), odd};
  cases[2].data.SetBinary(odd.data(), 7);
  cases[3] = {"text with its terminator", CVariant(), Bytes(reinterpret_cast<const std::uint8_t*>("ab"), 3)};
  cases[3].data.SetString("ab");
  cases[4] = {"number without bytes", CVariant(), Bytes()};
  cases[4].data.SetLong(0x01020304);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRandomPool pool;
    const Bytes before = RandomPoolProbe::State(pool);
    pool.AddEntropy(c.data);
    const Bytes after = RandomPoolProbe::State(pool);
    EXPECT_EQ(Hex(after), Hex(Sha1Of(c.mixed + before)));
    EXPECT_NE(after, before);
    EXPECT_EQ(RandomPoolProbe::Counter(pool), 0u);
  }
}

TEST(CRandomPool, GetRandomBytesMixesTheExtraFirst) {
  CVariant digest;
  HashToVariant("mouse samples", 13, &digest);
  CRandomPool pool;
  const Bytes before = RandomPoolProbe::State(pool);
  const Bytes out = BytesOf(pool.GetRandomBytes(25, &digest));
  const Bytes state = Sha1Of(BytesOf(digest) + before);
  EXPECT_EQ(RandomPoolProbe::State(pool), state);
  EXPECT_EQ(Hex(out), Hex(ExpectedBlock(state, 0) + ExpectedBlock(state, 1).substr(0, 5)));

  // Without extra it is GetRandom alone.
  EXPECT_EQ(BytesOf(pool.GetRandomBytes(20, nullptr)), ExpectedBlock(state, 2));
  EXPECT_EQ(RandomPoolProbe::State(pool), state);
}

TEST(CRandomPool, StartsFromTheSystemSourceAndLeavesTheRuntimeGeneratorAlone) {
  std::srand(4711);
  const int expected = std::rand();
  std::srand(4711);
  CRandomPool a;
  CRandomPool b;
  EXPECT_EQ(std::rand(), expected);
  // Two pools made in the same second start differently.
  EXPECT_NE(RandomPoolProbe::State(a), RandomPoolProbe::State(b));
  EXPECT_NE(RandomPoolProbe::State(a), Bytes(CRandomPool::kStateSize, 0));
}

TEST(CRandomPool, ThreadsDrawingAtOnceNeverShareABlock) {
  CRandomPool pool;
  constexpr int kThreads = 4;
  constexpr int kDraws = 20000;
  std::vector<std::vector<Bytes>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kDraws; ++i) drawn[t].push_back(BytesOf(pool.GetRandom(20)));
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(RandomPoolProbe::Counter(pool), static_cast<std::uint32_t>(kThreads * kDraws));
  // Every block number was handed out exactly once.
  const Bytes state = RandomPoolProbe::State(pool);
  std::set<Bytes> expected;
  for (std::uint32_t n = 0; n < kThreads * kDraws; ++n) expected.insert(ExpectedBlock(state, n));
  std::set<Bytes> got;
  for (const auto& list : drawn) got.insert(list.begin(), list.end());
  EXPECT_EQ(got, expected);
}

TEST(CRandomPool, ForkedChildrenDrawFreshBytes) {
  struct Case {
    const char* name;
    pid_t (*makeChild)();
  };
  const Case cases[] = {{"fork", ::fork}, {"clone without fork handlers", CloneWithoutForkHandlers}};
  CRandomPool local;
  for (CRandomPool* pool : {&local, &CRandomPool::Process()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (pool == &local ? ", own pool" : ", process pool"));
      const Bytes state = RandomPoolProbe::State(*pool);
      const std::uint32_t counter = RandomPoolProbe::Counter(*pool);
      const Bytes first = DrawInChild(*pool, c.makeChild);
      const Bytes second = DrawInChild(*pool, c.makeChild);
      const Bytes parent = BytesOf(pool->GetRandom(20));
      ASSERT_EQ(first.size(), 20u);
      ASSERT_EQ(second.size(), 20u);
      EXPECT_NE(first, second);
      EXPECT_NE(first, parent);
      EXPECT_NE(second, parent);
      // The parent's pool goes on as if nothing happened.
      EXPECT_EQ(parent, ExpectedBlock(state, counter));
      EXPECT_EQ(RandomPoolProbe::State(*pool), state);
    }
  }
}

TEST(CRandomPool, ChildForkedWhileAnotherThreadDrawsCanDraw) {
  CRandomPool& pool = CRandomPool::Process();
  std::atomic<bool> stop{false};
  std::thread drawer([&] {
    while (!stop.load()) pool.GetRandom(200);
  });
  // The other thread holds the pool's lock most of the time; a child that inherited it locked
  // would wait for ever (and end by its alarm).
  for (int i = 0; i < 50; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(DrawInChild(pool, ::fork).size(), 20u);
  }
  stop.store(true);
  drawer.join();
}

}  // namespace

// SecureAlloc/SecureFree of 16- to 256-byte blocks against malloc/free. Goal: at most 1.5x,
// within the locked-memory limit and past it (run it a second time as an ordinary user under
// `prlimit --memlock=65536:65536`).
#include <benchmark/benchmark.h>
#include <corvella/Corvella.h>

#include <cstdlib>
#include <vector>

#include "RatioReporter.h"

namespace {

constexpr int kLive = 64;  // blocks alive at once, so the pattern is not a single ping-pong

template <void* (*Alloc)(std::size_t), void (*Free)(void*)>
void Churn(benchmark::State& state) {
  std::vector<void*> live(kLive, nullptr);
  std::size_t size = 16;
  for (auto _ : state) {
    for (int i = 0; i < kLive; ++i) {
      Free(live[i]);
      live[i] = Alloc(size);
      benchmark::DoNotOptimize(live[i]);
      size = size >= 256 ? 16 : size + 16;
    }
  }
  for (void* block : live) Free(block);
  state.SetItemsProcessed(state.iterations() * kLive);
}

void* MallocBlock(std::size_t size) { return std::malloc(size); }
void FreeBlock(void* block) { std::free(block); }

BENCHMARK(Churn<&SecureAlloc, &SecureFree>)->Name("BM_SecureAllocFree");
BENCHMARK(Churn<&MallocBlock, &FreeBlock>)->Name("BM_MallocFree");

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv,
                                 {{"SecureAlloc/SecureFree / malloc/free", "BM_SecureAllocFree", "BM_MallocFree", 1.5}});
}

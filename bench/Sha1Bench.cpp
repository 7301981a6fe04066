// The random pool's SHA-1 against OpenSSL's, on 1 MiB and on 64-byte messages (the pool hashes
// 24- to 40-byte messages, so the short case is the one it lives by). Goal: at most 2.0x.
#include <benchmark/benchmark.h>
#include <openssl/sha.h>

#include <cstdint>
#include <vector>

#include "random/Sha1.h"

namespace {

std::vector<std::uint8_t> Message(std::size_t size) {
  std::vector<std::uint8_t> message(size);
  for (std::size_t i = 0; i < size; ++i) message[i] = static_cast<std::uint8_t>(i * 131 + 7);
  return message;
}

void CorvellaSha1(const std::uint8_t* data, std::size_t length, std::uint8_t* digest) {
  CSha1::Hash(data, length, digest);
}

void OpenSslSha1(const std::uint8_t* data, std::size_t length, std::uint8_t* digest) { SHA1(data, length, digest); }

template <void (*Hash)(const std::uint8_t*, std::size_t, std::uint8_t*)>
void HashMessage(benchmark::State& state) {
  const std::vector<std::uint8_t> message = Message(static_cast<std::size_t>(state.range(0)));
  std::uint8_t digest[CSha1::kDigestSize];
  for (auto _ : state) {
    Hash(message.data(), message.size(), digest);
    benchmark::DoNotOptimize(digest);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(HashMessage<&CorvellaSha1>)->Name("BM_CorvellaSha1")->Arg(64)->Arg(1 << 20);
BENCHMARK(HashMessage<&OpenSslSha1>)->Name("BM_OpenSslSha1")->Arg(64)->Arg(1 << 20);

}  // namespace

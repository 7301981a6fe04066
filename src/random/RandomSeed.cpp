// The exports that carry the pool across runs: its seed is a 20-byte binary value "Seed" in the
// section "Random" of the product's settings, under HKEY_LOCAL_MACHINE (an ordinary user's
// writes land in the per-user overlay of the machine hive, which reads see first).
#include "corvella/CConfig.h"
#include "corvella/RandomData.h"
#include "foundation/ExportGuard.h"
#include "random/CRandomPool.h"

namespace {

constexpr const char* kSeedSection = "Random";
constexpr const char* kSeedValue = "Seed";

}  // namespace

void Corvella_InitRandom(CConfig* config) {
  CallGuardedVoid([&] {
    if (config == nullptr) return;
    CRandomPool::Process().AddEntropy(config->GetVariant(HKEY_LOCAL_MACHINE, kSeedSection, kSeedValue));
  });
}

void Corvella_DeInitRandom(CConfig* config) {
  CallGuardedVoid([&] {
    if (config == nullptr) return;
    config->SetVariant(HKEY_LOCAL_MACHINE, kSeedSection, kSeedValue,
                       CRandomPool::Process().GetRandom(CRandomPool::kStateSize));
  });
}

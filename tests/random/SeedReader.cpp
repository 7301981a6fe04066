// Helper process of the seed tests: prints its pool's state in hex, mixes in the seed stored
// under BASE in the registry of FOLDER, and prints the state again.
//   random-seed-reader FOLDER BASE
#include <stdlib.h>

#include <cstdio>

#include "corvella/CConfig.h"
#include "corvella/RandomData.h"
#include "random/RandomPoolProbe.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: random-seed-reader FOLDER BASE\n");
    return 2;
  }
  setenv("CORVELLA_REGISTRY_DIR", argv[1], 1);
  CConfig config(argv[2]);
  CRandomPool& pool = CRandomPool::Process();
  std::printf("%s\n", Hex(RandomPoolProbe::State(pool)).c_str());
  Corvella_InitRandom(&config);
  std::printf("%s\n", Hex(RandomPoolProbe::State(pool)).c_str());
  return 0;
}

// The seed exports on the process's pool, with the seed in a private registry.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "corvella/CConfig.h"
#include "corvella/RandomData.h"
#include "corvella/Registry.h"
#include "random/RandomPoolProbe.h"
#include "support/ChildProcess.h"
#include "support/PrivateRegistry.h"

namespace {

const char* kBase = "Software/Corvella/Coffer/6";
const char* kSeedKey = "Software/Corvella/Coffer/6/Random";

// The registry call hands over a buffer that has to be released with free, so the bytes are copied
// first. A missing value gives an empty string.
Bytes StoredSeed() {
  unsigned char* data = nullptr;
  std::uint32_t length = 0;
  if (RegistryGetBinary(HKEY_LOCAL_MACHINE, kSeedKey, "Seed", &data, &length) != 0) return Bytes();
  const Bytes seed(data, length);
  free(data);
  return seed;
}

// The pool belongs to the process and outlives each test, so its state and counter are not known
// at the start of a test. The tests read them first and compute what they expect from there.
// m_registry is declared before m_config so that the private registry is in place before the
// settings object is made.
class RandomSeed : public ::testing::Test {
 protected:
  CRandomPool& m_pool = CRandomPool::Process();
  PrivateRegistry m_registry;
  CConfig m_config{kBase};
};

TEST_F(RandomSeed, MissingSeedStillRehashesAndDeInitCreatesTwentyBytes) {
  ASSERT_EQ(RegistryValueExists(HKEY_LOCAL_MACHINE, kSeedKey, "Seed"), 0);
  const Bytes before = RandomPoolProbe::State(m_pool);
  Corvella_InitRandom(&m_config);
  const Bytes state = RandomPoolProbe::State(m_pool);
  // Without a stored seed the new state is the SHA-1 of the old state alone, so the call still
  // moves the pool on.
  EXPECT_EQ(Hex(state), Hex(Sha1Of(before)));

  const std::uint32_t counter = RandomPoolProbe::Counter(m_pool);
  Corvella_DeInitRandom(&m_config);
  EXPECT_EQ(RegistryGetValueType(HKEY_LOCAL_MACHINE, kSeedKey, "Seed"), REG_BINARY);
  const Bytes seed = StoredSeed();
  // The seed is the pool's next output block, a hash of state and counter, and not the state
  // itself. Twenty bytes use one block, hence counter + 1 below.
  EXPECT_EQ(Hex(seed), Hex(ExpectedBlock(state, counter)));
  EXPECT_NE(seed, state);
  // Saving draws from the pool but leaves it usable with the same state.
  EXPECT_EQ(RandomPoolProbe::State(m_pool), state);
  EXPECT_EQ(RandomPoolProbe::Counter(m_pool), counter + 1);
}

TEST_F(RandomSeed, StoredSeedIsMixedInForWritableAndOverlaidMachineHives) {
  // Gives the machine hive some contents before the second round opens it read-only.
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, "Software/Corvella", "Present", 1), 0u);
  for (bool machineReadOnly : {false, true}) {
    SCOPED_TRACE(machineReadOnly ? "machine hive read-only" : "machine hive writable");
    m_registry.Use(m_registry.Folder(), m_registry.Folder(), machineReadOnly);
    const Bytes before = RandomPoolProbe::State(m_pool);
    // Worked out before Corvella_DeInitRandom, because saving advances the counter. The state
    // differs in each round, so a seed left over from the first round would fail the second.
    const Bytes expectedSeed = ExpectedBlock(before, RandomPoolProbe::Counter(m_pool));
    Corvella_DeInitRandom(&m_config);
    const Bytes seed = StoredSeed();
    ASSERT_EQ(Hex(seed), Hex(expectedSeed));
    Corvella_InitRandom(&m_config);
    // The order matters: the seed is hashed first and the old state after it.
    EXPECT_EQ(Hex(RandomPoolProbe::State(m_pool)), Hex(Sha1Of(seed + before)));
    // Calling it again mixes the same value in again.
    Corvella_InitRandom(&m_config);
    EXPECT_EQ(Hex(RandomPoolProbe::State(m_pool)), Hex(Sha1Of(seed + Sha1Of(seed + before))));
  }
}

TEST_F(RandomSeed, StoredValuesOfAnyLengthAreMixedInWhole) {
  // Lengths below and above the 20 bytes that the library itself stores; a seed cut or padded to
  // 20 would give a different state.
  const std::vector<Bytes> seeds = {Bytes(1, 0x5a), Bytes(7, 0x01), Bytes(300, 0xee)};
  for (const Bytes& seed : seeds) {
    SCOPED_TRACE(seed.size());
    ASSERT_EQ(RegistrySetBinary(HKEY_LOCAL_MACHINE, kSeedKey, "Seed", seed.data(), seed.size()), 0u);
    const Bytes before = RandomPoolProbe::State(m_pool);
    Corvella_InitRandom(&m_config);
    EXPECT_EQ(RandomPoolProbe::State(m_pool), Sha1Of(seed + before));
  }
}

// With null both calls must return without touching the pool: neither a rehash nor a block drawn.
TEST_F(RandomSeed, NullSettingsStoreChangesNothing) {
  const Bytes state = RandomPoolProbe::State(m_pool);
  const std::uint32_t counter = RandomPoolProbe::Counter(m_pool);
  Corvella_InitRandom(nullptr);
  Corvella_DeInitRandom(nullptr);
  EXPECT_EQ(RandomPoolProbe::State(m_pool), state);
  EXPECT_EQ(RandomPoolProbe::Counter(m_pool), counter);
}

// The helper prints its pool's state before and after Corvella_InitRandom, in hex, one a line.
TEST_F(RandomSeed, ASeedWrittenByOneProcessIsMixedInByTheNext) {
  Corvella_DeInitRandom(&m_config);
  const Bytes seed = StoredSeed();
  ASSERT_EQ(seed.size(), CRandomPool::kStateSize);

  int output = -1;
  const pid_t pid = StartProgram({CORVELLA_SEED_READER, m_registry.Folder(), kBase}, {}, &output);
  ASSERT_GT(pid, 0);
  // Output is read to its end before the exit code is awaited, so a child that blocks on writing
  // cannot stall the test.
  const std::string text = ReadToEnd(output);
  ASSERT_EQ(WaitExitCode(pid), 0) << text;
  const std::size_t newline = text.find('\n');
  ASSERT_NE(newline, std::string::npos) << text;
  const std::string before = text.substr(0, newline);
  // 40 hex digits are the 20 bytes of the state; the fixed length also drops the final newline.
  const std::string after = text.substr(newline + 1, 40);
  ASSERT_EQ(before.size(), 40u) << text;

  Bytes childState;
  // Two hex digits make one byte, so "5a" becomes 0x5a.
  for (std::size_t i = 0; i < before.size(); i += 2)
    childState.push_back(static_cast<std::uint8_t>(std::stoul(before.substr(i, 2), nullptr, 16)));
  EXPECT_EQ(after, Hex(Sha1Of(seed + childState)));
  // A new process starts from fresh system randomness, not from this process's state.
  EXPECT_NE(childState, RandomPoolProbe::State(m_pool));
}

// The library never touches the C runtime's generator: neither seeding it (which would change
// what the product's own rand() returns) nor drawing from it.
TEST(RandomSeedSources, LibraryImportsNoRuntimeGenerator) {
  int output = -1;
  // nm lists the dynamic symbols that the library expects others to provide, one to a line.
  const pid_t pid = StartProgram({"/usr/bin/nm", "-D", "--undefined-only", CORVELLA_LIBRARY_FILE}, {}, &output);
  ASSERT_GT(pid, 0);
  const std::string text = ReadToEnd(output);
  ASSERT_EQ(WaitExitCode(pid), 0);
  std::set<std::string> imported;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The name follows the last space and ends before an "@" version suffix, if there is one. On a
    // line without a space, npos + 1 wraps to 0 and the line is taken from its start.
    const std::size_t start = line.find_last_of(' ') + 1;
    imported.insert(line.substr(start, line.find('@', start) - start));
  }
  // Proves that the listing was read properly; with an empty set the checks below would pass
  // without testing anything.
  ASSERT_EQ(imported.count("getrandom"), 1u) << text;
  for (const char* name : {"srand", "rand", "srandom", "random", "rand_r", "drand48", "srand48"}) {
    EXPECT_EQ(imported.count(name), 0u) << name;
  }
}

}  // namespace

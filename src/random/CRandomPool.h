// CRandomPool: the process-wide random pool. The pool is a 20-byte state (the variant it is
// made of) and a counter of output blocks. Fresh material is mixed in with SHA-1 over the
// material followed by the state; each output block is SHA-1 of the state followed by the
// counter in little-endian order, so output never changes the state.
//
// The state is a secret: it lives in the variant's buffer from the secure allocator and is
// overwritten when the pool goes. Every operation holds the pool's lock, so threads of a
// product may draw from the one pool at the same time.
//
// A forked child starts with a copy of its parent's pool; before the child's first use the
// pool mixes in fresh bytes from the operating system, so parent and children (and two
// children of one parent) never draw the same bytes. A fork is recognised both by the fork
// handler the pool installs and by a change of process id (a child made by the clone system
// call without the C library's fork runs no fork handlers).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>

#include "corvella/CVariant.h"

class CRandomPool : protected CVariant {
 public:
  static constexpr unsigned kStateSize = 20;

  // A state of 20 bytes from the operating system's random source and a counter of 0.
  CRandomPool();
  ~CRandomPool() override;
  CRandomPool(const CRandomPool&) = delete;
  CRandomPool& operator=(const CRandomPool&) = delete;

  // The one pool of the process, made on first use and destroyed when the library goes.
  static CRandomPool& Process();

  // The state becomes SHA-1 of the bytes of data (none for an empty variant or one without a
  // byte value) followed by the old state.
  void AddEntropy(const CVariant& data);
  // A binary variant of exactly count bytes: the first count bytes of the next output blocks.
  // Empty (binary, no data) for 0, and also, without using a block, for a count beyond what
  // one variant holds or when no memory can be had.
  CVariant GetRandom(unsigned count);
  // AddEntropy(*extra) when extra is not null, then GetRandom(count), as one step that no other
  // thread's use of the pool comes between.
  CVariant GetRandomBytes(unsigned count, const CVariant* extra);

 private:
  // Mixes fresh system randomness into a state inherited across fork.
  void RenewAfterForkLocked();
  void MixLocked(const void* data, std::size_t length);
  CVariant DrawLocked(unsigned count);
  std::uint8_t* State() { return static_cast<std::uint8_t*>(GetData()); }

  std::uint32_t m_nCounter;
  std::mutex m_mutex;
  pid_t m_nProcess;                // process whose fresh material the state holds
  std::uint32_t m_nForkGeneration;  // forks seen by the fork handler when it was mixed

  // Tests read the state and counter through it.
  friend class RandomPoolProbe;
};

// Running a piece of a test with the plain heap used up: in a forked child, the address space
// is limited to what the child already has plus a little, and that little is taken before the
// piece runs, so every further malloc and operator new of the child fails.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "support/ChildProcess.h"

// AddressSanitizer reserves terabytes of shadow address space at start: no limit that leaves
// the test process running can be set under it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimitUsable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimitUsable = false;
#else
constexpr bool kAddressSpaceLimitUsable = true;
#endif
#else
constexpr bool kAddressSpaceLimitUsable = true;
#endif

// Bytes of address space the calling process has mapped; 0 when unknown.
inline std::size_t MappedBytes() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long pages = 0;
  const bool read = std::fscanf(statm, "%lu", &pages) == 1;
  std::fclose(statm);
  return read ? pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// Allocates until the plain heap gives nothing more, largest blocks first; the blocks stay
// taken for the life of the process. Call it again to take what was freed since. False when
// something is still left.
inline bool TakeAllPlainHeap() {
  static void* taken = nullptr;  // the blocks form a list through their first word
  const auto takeAll = [](std::size_t size) {
    while (void* block = std::malloc(size)) {
      *static_cast<void**>(block) = taken;
      taken = block;
    }
  };
  for (std::size_t size = std::size_t{1} << 20; size > 4096; size /= 2) takeAll(size);
  // Small freed blocks wait in lists of one exact size each: every size is asked for.
  for (std::size_t size = 4096; size >= sizeof(void*); size -= sizeof(void*)) takeAll(size);
  return std::malloc(sizeof(void*)) == nullptr;
}

// Limits the address space to what the process has mapped plus a little, and takes that
// little. False when the limit cannot be set.
inline bool ExhaustPlainHeap() {
  const std::size_t mapped = MappedBytes();
  if (mapped == 0) return false;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0) return false;
  limit.rlim_cur = mapped + (std::size_t{32} << 20);
  if (setrlimit(RLIMIT_AS, &limit) != 0) return false;
  return TakeAllPlainHeap();
}

// RunForked with the plain heap exhausted before body runs; prepare runs in the child first,
// while memory can still be had (for what body needs set up beforehand). Memory freed in body
// becomes available again: body calls TakeAllPlainHeap before each step that must find none.
// A child that could not exhaust its heap ends with code 99.
inline int RunWithPlainHeapExhausted(const std::function<void()>& prepare, const std::function<int(int output)>& body,
                                     std::string* output) {
  return RunForked(
      [&](int fd) {
        prepare();
        if (!ExhaustPlainHeap()) return 99;
        return body(fd);
      },
      output);
}

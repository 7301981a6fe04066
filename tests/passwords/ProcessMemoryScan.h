// Looks for byte patterns in every readable mapping of this process, read through
// /proc/self/mem so that an unreadable page never faults, and tells hits in the secure heap's
// memory apart from hits anywhere else.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SecureHeap.h"

struct MemoryRange {
  const void* start;
  std::size_t bytes;
  bool Holds(std::uintptr_t address) const {
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    return address >= begin && address < begin + bytes;
  }
};

struct ScanHits {
  int outsideSecureHeap = 0;
  int insideSecureHeap = 0;
  int Total() const { return outsideSecureHeap + insideSecureHeap; }
};

// Occurrences of the patterns in readable memory, the ranges in skip (where the patterns
// themselves live) left out. Mappings larger than 1 GiB are reservations or sanitizer shadow
// memory, never data a field wrote, and are left out as well.
inline ScanHits ScanProcessMemory(const std::vector<MemoryRange>& patterns, const std::vector<MemoryRange>& skip) {
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  constexpr std::uintptr_t kLargestMapping = std::uintptr_t{1} << 30;
  ScanHits hits;
  std::size_t longest = 1;
  for (const MemoryRange& pattern : patterns) longest = std::max(longest, pattern.bytes);
  // The scan's own buffer is a mapping of its own, so that it is easy to leave out.
  void* mapped = mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return hits;
  auto* buffer = static_cast<char*>(mapped);
  const MemoryRange own{buffer, kChunk};
  const int memory = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  std::ifstream mapsFile("/proc/self/maps");
  std::string line;
  // Consecutive chunks overlap by a pattern's length, so that a hit across their border counts
  // once, in the chunk where it starts.
  const std::size_t step = kChunk - (longest - 1);
  while (memory >= 0 && std::getline(mapsFile, line)) {
    std::istringstream fields(line);
    std::string range;
    std::string permissions;
    fields >> range >> permissions;
    if (permissions.empty() || permissions[0] != 'r') continue;
    const std::uintptr_t start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    const std::uintptr_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
    if (end - start > kLargestMapping || own.Holds(start)) continue;
    for (std::uintptr_t at = start; at < end; at += step) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::uintptr_t>(kChunk, end - at));
      const ssize_t got = pread(memory, buffer, want, static_cast<off_t>(at));
      if (got <= 0) break;
      const std::size_t read = static_cast<std::size_t>(got);
      for (const MemoryRange& pattern : patterns) {
        const auto* needle = static_cast<const char*>(pattern.start);
        for (std::size_t offset = 0; offset + pattern.bytes <= read;) {
          const void* found = memmem(buffer + offset, read - offset, needle, pattern.bytes);
          if (found == nullptr) break;
          const std::size_t position = static_cast<std::size_t>(static_cast<const char*>(found) - buffer);
          offset = position + 1;
          if (position >= step && read == kChunk) continue;
          const std::uintptr_t address = at + position;
          if (std::any_of(skip.begin(), skip.end(), [&](const MemoryRange& r) { return r.Holds(address); })) continue;
          if (CSecureHeap::Process().Contains(reinterpret_cast<const void*>(address)))
            ++hits.insideSecureHeap;
          else
            ++hits.outsideSecureHeap;
        }
      }
      if (read < want) break;
    }
  }
  if (memory >= 0) close(memory);
  std::memset(buffer, 0, kChunk);
  munmap(mapped, kChunk);
  return hits;
}

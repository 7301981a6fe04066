#include "platform/CHiveChangeRing.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

// "CVRING01" as a number: a file of another layout is never written or trusted.
constexpr std::uint64_t kMagic = 0x31304e4952525643ULL;

std::uint64_t Load(const std::uint64_t& word, std::memory_order order = std::memory_order_relaxed) {
  return std::atomic_ref<std::uint64_t>(const_cast<std::uint64_t&>(word)).load(order);
}

void Store(std::uint64_t& word, std::uint64_t value, std::memory_order order = std::memory_order_relaxed) {
  std::atomic_ref<std::uint64_t>(word).store(value, order);
}

// Holds the writers' lock on the ring's file for one record.
class RingLock {
 public:
  explicit RingLock(int fd) : m_fd(fd), m_held(::flock(fd, LOCK_EX) == 0) {}
  ~RingLock() {
    if (m_held) ::flock(m_fd, LOCK_UN);
  }
  RingLock(const RingLock&) = delete;
  RingLock& operator=(const RingLock&) = delete;
  bool Held() const { return m_held; }

 private:
  int m_fd;
  bool m_held;
};

}  // namespace

CHiveChangeRing::CHiveChangeRing(const std::string& hiveFile, unsigned mode) {
  const std::string file = FileOf(hiveFile);
  m_fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
  if (m_fd < 0) return;
  struct stat info{};
  if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
  // A new file is sized here (several writers may do it at once, all alike); a file of any
  // other size is not a ring of this layout.
  if (static_cast<std::size_t>(info.st_size) != kBytes && (info.st_size != 0 || ::ftruncate(m_fd, kBytes) != 0))
    return;
  void* mapped = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
  if (mapped == MAP_FAILED) return;
  auto* words = static_cast<std::uint64_t*>(mapped);
  std::uint64_t magic = 0;
  if (!std::atomic_ref<std::uint64_t>(words[0]).compare_exchange_strong(magic, kMagic)) {
    if (magic != kMagic) {
      ::munmap(mapped, kBytes);
      return;
    }
  }
  m_words = words;
}

CHiveChangeRing::~CHiveChangeRing() {
  if (m_words != nullptr) ::munmap(m_words, kBytes);
  if (m_fd >= 0) ::close(m_fd);
}

void CHiveChangeRing::Record(std::uint64_t before, std::uint64_t after, std::int64_t key,
                             std::string_view loweredName) {
  if (m_words == nullptr || loweredName.size() > kMaxName) return;
  RingLock lock(m_fd);
  if (!lock.Held()) return;
  const std::uint64_t sequence = Load(m_words[1]) + 1;
  Store(m_words[1], sequence);
  std::uint64_t* entry = m_words + kHeaderWords + (sequence % kEntries) * kEntryWords;
  // The sequence is cleared before the fields change and set again after them, so a reader
  // that sees the same sequence before and after its copy has copied one whole entry.
  Store(entry[0], 0);
  std::atomic_thread_fence(std::memory_order_release);
  Store(entry[1], before);
  Store(entry[2], after);
  Store(entry[3], static_cast<std::uint64_t>(key));
  Store(entry[4], loweredName.size());
  std::uint64_t name[(kMaxName + 7) / 8] = {};
  if (!loweredName.empty()) std::memcpy(name, loweredName.data(), loweredName.size());
  for (std::size_t i = 0; i < std::size(name); ++i) Store(entry[5 + i], name[i]);
  Store(entry[0], sequence, std::memory_order_release);
}

bool CHiveChangeRing::Find(std::uint64_t before, Entry* found) const {
  if (m_words == nullptr) return false;
  const std::uint64_t newest = Load(m_words[1], std::memory_order_acquire);
  for (std::uint64_t back = 0; back < kEntries && back < newest; ++back) {
    const std::uint64_t sequence = newest - back;
    const std::uint64_t* entry = m_words + kHeaderWords + (sequence % kEntries) * kEntryWords;
    if (Load(entry[0], std::memory_order_acquire) != sequence || Load(entry[1]) != before) continue;
    found->after = Load(entry[2]);
    found->key = static_cast<std::int64_t>(Load(entry[3]));
    const std::uint64_t length = Load(entry[4]);
    std::uint64_t name[(kMaxName + 7) / 8];
    for (std::size_t i = 0; i < std::size(name); ++i) name[i] = Load(entry[5 + i]);
    std::atomic_thread_fence(std::memory_order_acquire);
    // Overwritten while it was copied: the older entry it held is gone.
    if (Load(entry[0]) != sequence || Load(entry[1]) != before || length > kMaxName) return false;
    found->nameLength = static_cast<std::size_t>(length);
    std::memcpy(found->name, name, found->nameLength);
    return true;
  }
  return false;
}

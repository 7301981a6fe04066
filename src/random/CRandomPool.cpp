#include "random/CRandomPool.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <string.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>

#include "random/Sha1.h"

namespace {

// Fills length bytes from the kernel's random source; false when none can be read.
bool ReadSystemRandom(std::uint8_t* target, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t got = ::getrandom(target + done, length - done, 0);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got < 0 && errno != EINTR) {
      break;
    }
  }
  if (done == length) return true;
  // Kernels without getrandom offer the same source as a device.
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  done = 0;
  while (done < length) {
    const ssize_t got = ::read(fd, target + done, length - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fd);
  return done == length;
}

// Last resort when the kernel gives nothing: material that at least differs between processes
// and runs. The stored seed, mixed in later, carries the real entropy then.
void FillFromClock(std::uint8_t* target) {
  struct Material {
    std::int64_t wallClock;
    std::int64_t steadyClock;
    std::int64_t pid;
    const void* address;
  } material{};
  material.wallClock = std::chrono::system_clock::now().time_since_epoch().count();
  material.steadyClock = std::chrono::steady_clock::now().time_since_epoch().count();
  material.pid = getpid();
  material.address = target;
  CSha1::Hash(&material, sizeof material, target);
}

// Forks of this process, counted in each child by the fork handler.
std::atomic<std::uint32_t> g_forkGeneration{0};
// The lock of the process pool while the pool exists. A fork while another thread holds it
// would leave the child's copy locked for good, so the fork handlers take it around fork and
// release it on both sides.
std::atomic<std::mutex*> g_processPoolLock{nullptr};

void BeforeFork() {
  if (std::mutex* lock = g_processPoolLock.load()) lock->lock();
}

void AfterForkInParent() {
  if (std::mutex* lock = g_processPoolLock.load()) lock->unlock();
}

void AfterForkInChild() {
  g_forkGeneration.fetch_add(1);
  if (std::mutex* lock = g_processPoolLock.load()) lock->unlock();
}

void InstallForkHandlers() {
  static std::once_flag once;
  // Without handlers the change of process id still tells a child, so a failure is not fatal.
  std::call_once(once, [] { pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild); });
}

}  // namespace

CRandomPool::CRandomPool() : m_nCounter(0), m_nProcess(getpid()), m_nForkGeneration(0) {
  InstallForkHandlers();
  m_nForkGeneration = g_forkGeneration.load();
  AllocBinary(kStateSize);
  if (State() != nullptr && !ReadSystemRandom(State(), kStateSize)) FillFromClock(State());
}

CRandomPool::~CRandomPool() {
  std::mutex* lock = &m_mutex;
  g_processPoolLock.compare_exchange_strong(lock, nullptr);
  if (State() != nullptr) explicit_bzero(State(), GetLength());
}

CRandomPool& CRandomPool::Process() {
  static CRandomPool pool;
  static const bool registered = (g_processPoolLock.store(&pool.m_mutex), true);
  (void)registered;
  return pool;
}

void CRandomPool::RenewAfterForkLocked() {
  const pid_t process = getpid();
  const std::uint32_t generation = g_forkGeneration.load();
  if (process == m_nProcess && generation == m_nForkGeneration) return;
  m_nProcess = process;
  m_nForkGeneration = generation;
  std::uint8_t fresh[kStateSize];
  if (!ReadSystemRandom(fresh, sizeof fresh)) FillFromClock(fresh);
  MixLocked(fresh, sizeof fresh);
  explicit_bzero(fresh, sizeof fresh);
}

void CRandomPool::MixLocked(const void* data, std::size_t length) {
  if (State() == nullptr) {
    // The state could not be allocated at construction; a fresh one is tried before mixing.
    AllocBinary(kStateSize);
    if (State() == nullptr) return;
    if (!ReadSystemRandom(State(), kStateSize)) FillFromClock(State());
  }
  CSha1 sha;
  sha.Update(data, length);
  sha.Update(State(), kStateSize);
  sha.Final(State());
}

CVariant CRandomPool::DrawLocked(unsigned count) {
  CVariant result;
  result.SetType(CVT_BINARY);
  if (count == 0 || count > static_cast<unsigned>(INT_MAX) || State() == nullptr) return result;
  result.AllocBinary(static_cast<int>(count));
  auto* out = static_cast<std::uint8_t*>(result.GetData());
  if (out == nullptr) {
    result.SetType(CVT_BINARY);
    return result;
  }
  std::uint8_t block[CSha1::kDigestSize];
  CSha1 sha;
  for (unsigned done = 0; done < count;) {
    const std::uint8_t counter[4] = {static_cast<std::uint8_t>(m_nCounter), static_cast<std::uint8_t>(m_nCounter >> 8),
                                     static_cast<std::uint8_t>(m_nCounter >> 16),
                                     static_cast<std::uint8_t>(m_nCounter >> 24)};
    sha.Update(State(), kStateSize);
    sha.Update(counter, sizeof counter);
    sha.Final(block);
    ++m_nCounter;
    const unsigned take = count - done < CSha1::kDigestSize ? count - done : CSha1::kDigestSize;
    std::memcpy(out + done, block, take);
    done += take;
  }
  explicit_bzero(block, sizeof block);
  return result;
}

void CRandomPool::AddEntropy(const CVariant& data) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  RenewAfterForkLocked();
  const void* bytes = data.GetData();
  MixLocked(bytes, bytes != nullptr ? data.GetLength() : 0);
}

CVariant CRandomPool::GetRandom(unsigned count) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  RenewAfterForkLocked();
  return DrawLocked(count);
}

CVariant CRandomPool::GetRandomBytes(unsigned count, const CVariant* extra) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  RenewAfterForkLocked();
  if (extra != nullptr) {
    const void* bytes = extra->GetData();
    MixLocked(bytes, bytes != nullptr ? extra->GetLength() : 0);
  }
  return DrawLocked(count);
}

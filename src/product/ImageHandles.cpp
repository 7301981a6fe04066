/*
 * Keeps a mutex-guarded set of the addresses of live image handles. Registering adds an address,
 * and releasing removes it before deleting the object. Lookups compare addresses without
 * dereferencing them, so a stale pointer can be asked about.
 */
#include "ImageHandles.h"

#include <mutex>
#include <unordered_set>

namespace {

struct LiveHandles {
  std::mutex lock;
  std::unordered_set<const CorvellaImage*> handles;
};

LiveHandles& Live() {
  static auto* live = new LiveHandles;  // never destroyed: handles may be released at exit
  return *live;
}

template <typename T>
T* Register(T* handle) {
  if (handle == nullptr) return nullptr;
  LiveHandles& live = Live();
  std::lock_guard<std::mutex> guard(live.lock);
  live.handles.insert(handle);
  return handle;
}

}  // namespace

CorvellaBitmap* RegisterHandle(CorvellaBitmap* bitmap) { return Register(bitmap); }
CorvellaIcon* RegisterHandle(CorvellaIcon* icon) { return Register(icon); }

bool IsLiveHandle(const CorvellaImage* handle) {
  if (handle == nullptr) return false;
  LiveHandles& live = Live();
  std::lock_guard<std::mutex> guard(live.lock);
  return live.handles.count(handle) != 0;
}

bool ReleaseHandle(CorvellaImage* handle) {
  if (handle == nullptr) return false;
  LiveHandles& live = Live();
  {
    std::lock_guard<std::mutex> guard(live.lock);
    // The erase decides who owns the deletion: when two threads release the same handle, one finds
    // it and goes on, the other gets false.
    if (live.handles.erase(handle) == 0) return false;
  }
  delete handle;
  return true;
}

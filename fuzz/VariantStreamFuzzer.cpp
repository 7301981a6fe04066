// Loads variant records from arbitrary bytes. Whatever loads must store again, measure the
// same through a CSizeStream, and load back from its own bytes to exactly those bytes; file
// objects may only ever write below the scratch folder given as base path.
#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "corvella/CMemoryStream.h"
#include "corvella/CSizeStream.h"
#include "corvella/CVariant.h"
#include "corvella/CVariantContainer.h"
#include "corvella/CVariantFileObject.h"

namespace {

std::string g_outer;  // holds only the folder "base" after every input
std::string g_base;
timespec g_baseTime{}, g_outerTime{};  // modification times of the empty scratch folders

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "oracle failed: %s\n", what);
  std::abort();
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

// Empties the scratch folder and checks that nothing appeared beside it.
void ResetScratch() {
  ::nftw(g_base.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  ::mkdir(g_base.c_str(), 0700);
  DIR* outer = ::opendir(g_outer.c_str());
  Check(outer != nullptr, "scratch folder vanished");
  while (const dirent* entry = ::readdir(outer)) {
    const char* name = entry->d_name;
    Check(std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || std::strcmp(name, "base") == 0,
          "a file object wrote outside its base path");
  }
  ::closedir(outer);
  struct stat info {};
  if (::stat(g_base.c_str(), &info) == 0) g_baseTime = info.st_mtim;
  if (::stat(g_outer.c_str(), &info) == 0) g_outerTime = info.st_mtim;
}

// True when something was created or removed in the scratch folders since the last reset.
bool ScratchChanged() {
  struct stat base {}, outer {};
  if (::stat(g_base.c_str(), &base) != 0 || ::stat(g_outer.c_str(), &outer) != 0) return true;
  return base.st_mtim.tv_sec != g_baseTime.tv_sec || base.st_mtim.tv_nsec != g_baseTime.tv_nsec ||
         outer.st_mtim.tv_sec != g_outerTime.tv_sec || outer.st_mtim.tv_nsec != g_outerTime.tv_nsec;
}

bool HoldsFileObject(const CVariant& value) {
  if (value.GetType() == CVT_FILEOBJECT) return true;
  if (const CVariant::List* list = value.GetList()) {
    for (int i = 0; i < list->nCount; ++i) {
      if (HoldsFileObject(list->pData[i])) return true;
    }
  }
  return false;
}

std::vector<std::uint8_t> Store(CVariant& value) {
  CMemoryStream stream;
  stream.Open(CSerialStream::modeStore, 0);
  Check(value.Serialize(stream) == 0, "a loaded value does not store");
  CSizeStream size;
  Check(value.Serialize(size) == 0 && size.GetCount() == stream.GetSize(), "measured size differs from stored size");
  return std::vector<std::uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

void RoundTrip(CVariant& loaded, std::uint64_t consumed) {
  const std::vector<std::uint8_t> first = Store(loaded);
  // Loading only ever drops bytes (text after a NUL, a long length prefix of a short text).
  Check(first.size() <= consumed, "storing wrote more than was loaded");
  CVariant again;
  CMemoryStream stream;
  stream.OpenForLoad(first.data(), first.size());
  Check(again.Serialize(stream) == 0, "stored bytes do not load");
  Check(stream.GetCount() == first.size(), "stored bytes load partly");
  Check(Store(again) == first, "a second round trip changes the bytes");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/corvella-fuzz-XXXXXX";
  Check(::mkdtemp(pattern.data()) != nullptr, "no scratch folder");
  g_outer = pattern;
  g_base = g_outer + "/base";
  ResetScratch();
  std::atexit([] {
    ::nftw(g_outer.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    CVariant value;
    CMemoryStream stream;
    stream.OpenForLoad(data, size);
    stream.SetBasePath((g_base + "/").c_str());
    const unsigned int result = value.Serialize(stream);
    if (result == 0) {
      Check(stream.GetCount() <= size, "read past the end");
      // Stored again, a file object would read back files that later objects overwrote.
      if (!HoldsFileObject(value)) RoundTrip(value, stream.GetCount());
    } else {
      Check(value.GetType() == CVT_EMPTY, "a failed load left a value");
    }
  }
  // An item list at the start may be a file object's own form.
  if (size >= 2 && data[0] == CVT_CONTAINER && data[1] == 0) {
    CVariantFileObject object;
    object.SetBasePath((g_base + "/").c_str());
    CMemoryStream stream;
    stream.OpenForLoad(data, size);
    if (object.Serialize(stream) != 0) Check(object.GetCount() == 0, "a failed file object kept items");
  }
  if (ScratchChanged()) ResetScratch();
  return 0;
}

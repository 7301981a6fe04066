#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "FileUtilsInternal.h"
#include "corvella/CVariantContainer.h"
#include "corvella/FileUtils.h"
#include "corvella/Status.h"
#include "foundation/ExportGuard.h"

using namespace corvella_files;

namespace {

// The attribute the file servers of this system keep DOS attributes in, as hex text "0x..".
constexpr const char* kAttributeName = "user.DOSATTRIB";
constexpr std::uint32_t kStoredAttributes = kAttributeHidden | kAttributeSystem | kAttributeArchive;

// Seconds from 1601-01-01 to 1970-01-01, and FILETIME steps per second.
constexpr std::int64_t kEpochDifference = 11644473600LL;
constexpr std::int64_t kTicksPerSecond = 10000000LL;

// The whole value of the extended attribute; false when there is none, it is not hex text, or
// the file system keeps no extended attributes.
bool ReadAttributeValue(const std::string& systemPath, std::uint32_t* value) {
  char text[64];
  const ssize_t size = ::getxattr(systemPath.c_str(), kAttributeName, text, sizeof text - 1);
  if (size < 3) return false;
  text[size] = '\0';
  if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long parsed = std::strtoul(text + 2, &end, 16);
  if (end == text + 2 || errno != 0 || parsed > 0xFFFFFFFFul) return false;
  *value = static_cast<std::uint32_t>(parsed);
  return true;
}

// Keeps the hidden, system and archive bits in the extended attribute, leaving any other bits
// another program stored there. Removing it where there is none, or where the file system has
// no extended attributes, counts as success.
bool WriteStoredAttributes(const std::string& systemPath, std::uint32_t bits) {
  std::uint32_t old = 0;
  const bool had = ReadAttributeValue(systemPath, &old);
  const std::uint32_t value = (old & ~kStoredAttributes) | (bits & kStoredAttributes);
  if (had && value == old) return true;
  if (value == 0) {
    if (::removexattr(systemPath.c_str(), kAttributeName) == 0) return true;
    return errno == ENODATA || errno == ENOTSUP;
  }
  char text[16];
  const int length = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
  return ::setxattr(systemPath.c_str(), kAttributeName, text, static_cast<std::size_t>(length), 0) == 0;
}

std::uint64_t ToFileTime(std::int64_t seconds, std::uint32_t nanoseconds) {
  if (seconds < -kEpochDifference) return 0;
  return static_cast<std::uint64_t>(seconds + kEpochDifference) * kTicksPerSecond + nanoseconds / 100;
}

timespec FromFileTime(std::uint64_t fileTime) {
  timespec moment{};
  moment.tv_sec = static_cast<time_t>(static_cast<std::int64_t>(fileTime / kTicksPerSecond) - kEpochDifference);
  moment.tv_nsec = static_cast<long>((fileTime % kTicksPerSecond) * 100);
  return moment;
}

bool Earlier(const statx_timestamp& a, const statx_timestamp& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool StoreTime(CVariantContainer* container, unsigned short tag, const statx_timestamp& moment) {
  const std::uint64_t fileTime = ToFileTime(moment.tv_sec, moment.tv_nsec);
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(fileTime >> (8 * i));
  CVariant item;
  item.SetBinary(bytes, sizeof bytes);
  return item.GetLength() == sizeof bytes && container->SetItem(tag, item, 1);
}

// A time item as a FILETIME. Returns false for an item that is present but is no 8-byte binary
// or lies beyond what the system's time can hold; *present tells whether there is one.
bool ReadTime(const CVariantContainer& container, unsigned short tag, bool* present, timespec* moment) {
  const int index = container.FindIndex(tag);
  *present = index >= 0;
  if (!*present) return true;
  const CVariant* item = container.GetAt(index);
  if (item->GetType() != CVT_BINARY || item->GetLength() != 8 || item->GetData() == nullptr) return false;
  const auto* bytes = static_cast<const unsigned char*>(item->GetData());
  std::uint64_t fileTime = 0;
  for (int i = 7; i >= 0; --i) fileTime = (fileTime << 8) | bytes[i];
  if (fileTime > static_cast<std::uint64_t>(INT64_MAX)) return false;
  *moment = FromFileTime(fileTime);
  return true;
}

bool IsDotName(const char* path) {
  const CStr name = GetFileObjectNameComponent(ToForwardSlashes(path));
  return name[0] == '.' && name != "." && name != "..";
}

}  // namespace

std::uint32_t corvella_files::ReadStoredAttributes(const std::string& systemPath) {
  std::uint32_t value = 0;
  return ReadAttributeValue(systemPath, &value) ? value & kStoredAttributes : 0;
}

unsigned int GetFileInfo(const char* path, CVariantContainer* container) {
  if (container == nullptr) return RESULT_MISSING_ARGUMENT;
  return CallGuardedStatus([&]() -> unsigned int {
    const std::string system = SystemPath(path);
    struct statx info;
    if (system.empty() || ::statx(AT_FDCWD, system.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
      return RESULT_SYSTEM_ERROR;
    }
    std::uint32_t attributes = ReadStoredAttributes(system);
    if ((info.stx_mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
    if (IsDotName(path)) attributes |= kAttributeHidden;

    bool stored = true;
    const struct {
      unsigned short tag;
      std::uint32_t bit;
    } flags[] = {{FILEINFO_SYSTEM, kAttributeSystem},
                 {FILEINFO_READONLY, kAttributeReadOnly},
                 {FILEINFO_ARCHIVE, kAttributeArchive},
                 {FILEINFO_HIDDEN, kAttributeHidden}};
    for (const auto& flag : flags) {
      if ((attributes & flag.bit) != 0) {
        stored = container->SetByte(flag.tag, 1, 1) && stored;
      } else if (container->FindIndex(flag.tag) >= 0) {
        stored = container->SetByte(flag.tag, 0, 1) && stored;
      }
    }
    if (!S_ISDIR(info.stx_mode)) {
      // Without a recorded birth time, the file existed at least since its last write and
      // its last status change, whichever came first.
      statx_timestamp created = info.stx_ctime;
      if ((info.stx_mask & STATX_BTIME) != 0) {
        created = info.stx_btime;
      } else if (Earlier(info.stx_mtime, created)) {
        created = info.stx_mtime;
      }
      stored = StoreTime(container, FILEINFO_CREATION_TIME, created) && stored;
      stored = StoreTime(container, FILEINFO_ACCESS_TIME, info.stx_atime) && stored;
      stored = StoreTime(container, FILEINFO_WRITE_TIME, info.stx_mtime) && stored;
    }
    return stored ? RESULT_OK : RESULT_OUT_OF_MEMORY;
  });
}

unsigned int SetFileInfo(const char* path, const CVariantContainer* container) {
  if (container == nullptr) return RESULT_MISSING_ARGUMENT;
  return CallGuardedStatus([&]() -> unsigned int {
    const std::string system = SystemPath(path);
    struct stat info;
    if (system.empty() || ::stat(system.c_str(), &info) != 0) return RESULT_SYSTEM_ERROR;
    const bool isFile = !S_ISDIR(info.st_mode);

    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    bool anyTime = false;
    for (unsigned short tag : {FILEINFO_CREATION_TIME, FILEINFO_ACCESS_TIME, FILEINFO_WRITE_TIME}) {
      bool present = false;
      timespec moment{};
      if (!ReadTime(*container, tag, &present, &moment)) return RESULT_OUT_OF_RANGE;
      if (!present || tag == FILEINFO_CREATION_TIME) continue;
      times[tag == FILEINFO_ACCESS_TIME ? 0 : 1] = moment;
      anyTime = true;
    }

    const auto isSet = [&](unsigned short tag) { return container->GetByte(tag, 0) != 0; };
    std::uint32_t stored = 0;
    if (isSet(FILEINFO_SYSTEM)) stored |= kAttributeSystem;
    if (isSet(FILEINFO_ARCHIVE)) stored |= kAttributeArchive;
    if (isSet(FILEINFO_HIDDEN) && !IsDotName(path)) stored |= kAttributeHidden;
    const bool readOnly = isSet(FILEINFO_READONLY);
    const mode_t mode = readOnly ? (info.st_mode & ~S_IWUSR) : (info.st_mode | S_IWUSR);
    const bool modeChanges = (mode & 07777) != (info.st_mode & 07777);

    // Writing the extended attribute needs write permission, so the write bit goes only after
    // everything else is done, and comes back before.
    bool ok = true;
    if (modeChanges && !readOnly) ok = ::chmod(system.c_str(), mode & 07777) == 0;
    ok = WriteStoredAttributes(system, stored) && ok;
    if (isFile && anyTime) ok = ::utimensat(AT_FDCWD, system.c_str(), times, 0) == 0 && ok;
    if (modeChanges && readOnly) ok = ::chmod(system.c_str(), mode & 07777) == 0 && ok;
    return ok ? RESULT_OK : RESULT_SYSTEM_ERROR;
  });
}

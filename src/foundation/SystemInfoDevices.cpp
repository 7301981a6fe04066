/*
 * Answers questions about a drive named like "C:": its kind, file system, label, room and recycle
 * folder. FindDevice checks the name and fetches the drive's record from CDriveMap on each call,
 * so nothing is cached here. Room is worked out by QuerySpace in bytes, held as doubles, and the
 * KB and MB forms pass it through SpaceInUnits to fit 32 bits. A name that is no device gives 0 or
 * the empty text; only GetDeviceSpace returns a status that tells this apart from a drive without
 * room.
 */
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "SystemInfoInternal.h"
#include "corvella/FileUtils.h"
#include "corvella/Status.h"
#include "corvella/SystemInfo.h"
#include "foundation/ExportGuard.h"
#include "platform/DriveMap.h"
#include "platform/VolumeLabel.h"

using namespace corvella_sysinfo;

namespace {

// Callers pass drive names exactly as "C:"; anything longer is not a drive name.
bool IsDriveName(const char* device) {
  // The tests stop at the first that fails, so a short name is not read past its end: for "C",
  // device[1] is the terminator and device[2] is not touched. "C:/" fails at device[2].
  return device != nullptr && device[0] != '\0' && device[1] == ':' && device[2] == '\0' &&
         CDriveMap::HasDriveLetter(device);
}

// The drive of a device name when it is a device (kind neither unknown nor "no root").
bool FindDevice(const char* device, CDriveMap::Drive* drive) {
  if (!IsDriveName(device) || !CDriveMap::GetDrive(device[0], drive)) return false;
  return drive->type != CDriveMap::DRIVE_UNKNOWN && drive->type != CDriveMap::DRIVE_NO_ROOT_DIR;
}

int IsDeviceOfType(const char* device, CDriveMap::DriveType type) {
  return CallGuarded(0, [&] {
    CDriveMap::Drive drive;
    return FindDevice(device, &drive) && drive.type == type ? 1 : 0;
  });
}

struct Space {
  double total = 0;
  double used = 0;
  double free = 0;
};

unsigned int QuerySpace(const char* device, Space* space) {
  *space = Space();
  CDriveMap::Drive drive;
  if (!FindDevice(device, &drive)) return RESULT_NOT_A_DEVICE;
  // A drive without a medium is not ready: no room, and no error either.
  if (drive.folder.empty()) return RESULT_OK;
  struct statvfs info;
  // The medium can be gone by now although the map still gave a folder. That counts like the drive
  // without a medium above: the figures stay 0 and the result is RESULT_OK.
  if (::statvfs(drive.folder.c_str(), &info) != 0) return errno == ENOMEDIUM ? RESULT_OK : RESULT_SYSTEM_ERROR;
  const double unit = static_cast<double>(info.f_frsize);
  space->total = static_cast<double>(info.f_blocks) * unit;
  // Used counts the blocks that are not free at all, while free below counts those open to
  // ordinary users, so the two can add up to less than the total. With 4096-byte units, 1000
  // blocks, 300 free and 250 available, total is 4096000, used 2867200 and free 1024000.
  space->used = space->total - static_cast<double>(info.f_bfree) * unit;
  space->free = static_cast<double>(info.f_bavail) * unit;
  return RESULT_OK;
}

// Drops the status: when QuerySpace fails it has left the three figures at 0, and that is what the
// caller sees.
Space DeviceSpace(const char* device) {
  Space space;
  QuerySpace(device, &space);
  return space;
}

constexpr double kKilobyte = 1024.0;
constexpr double kMegabyte = 1048576.0;

}  // namespace

std::uint32_t corvella_sysinfo::SpaceInUnits(double bytes, double unitBytes) {
  // Held at the largest value rather than wrapped around, for the megabytes as well: a wrapped
  // figure would report a huge volume as a small one.
  const double units = bytes / unitBytes;
  // Written as a negated comparison so that a NaN gives 0 as well, along with zero and negative
  // figures.
  if (!(units > 0)) return 0;
  // Converting a double beyond the 32-bit range is undefined, so this test must come before the
  // cast. 4 TiB is 4294967296 KB, one more than fits, and gives 4294967295.
  if (units >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(units);
}

int IsDevice(const char* device) {
  return CallGuarded(0, [&] {
    CDriveMap::Drive drive;
    return FindDevice(device, &drive) ? 1 : 0;
  });
}

int IsDeviceFixed(const char* device) { return IsDeviceOfType(device, CDriveMap::DRIVE_FIXED); }
int IsDeviceCDROM(const char* device) { return IsDeviceOfType(device, CDriveMap::DRIVE_CDROM); }
int IsDeviceRemoveable(const char* device) { return IsDeviceOfType(device, CDriveMap::DRIVE_REMOVABLE); }
// Judged by the drive type alone, so the answer equals that of IsDeviceCDROM; mount options play
// no part.
int IsDeviceReadOnly(const char* device) { return IsDeviceOfType(device, CDriveMap::DRIVE_CDROM); }
int IsDeviceNetwork(const char* device) { return IsDeviceOfType(device, CDriveMap::DRIVE_REMOTE); }

CStr GetDeviceFileSystemName(const char* device) {
  return CallGuarded(EmptyText(), [&] {
    CDriveMap::Drive drive;
    if (!FindDevice(device, &drive) || drive.folder.empty()) return EmptyText();
    return CStr(drive.fileSystem.c_str());
  });
}

CStr GetDeviceLabel(const char* device) {
  return CallGuarded(EmptyText(), [&] {
    CDriveMap::Drive drive;
    // A label is read from a block device, so a source outside /dev/, such as a network share, has
    // none.
    if (!FindDevice(device, &drive) || drive.folder.empty() || drive.source.compare(0, 5, "/dev/") != 0) return EmptyText();
    return CStr(ReadVolumeLabel(drive.source).c_str());
  });
}

unsigned int GetDeviceSpace(const char* device, double* total, double* used, double* free) {
  // Cleared before the guarded part, so the outputs hold 0 even when the query does not get as far
  // as writing them. Each pointer may be null.
  for (double* value : {total, used, free}) {
    if (value != nullptr) *value = 0;
  }
  return CallGuardedStatus([&] {
    Space space;
    const unsigned int result = QuerySpace(device, &space);
    if (total != nullptr) *total = space.total;
    if (used != nullptr) *used = space.used;
    if (free != nullptr) *free = space.free;
    return result;
  });
}

double GetDeviceTotalSpace(const char* device) { return CallGuarded(0.0, [&] { return DeviceSpace(device).total; }); }
double GetDeviceUsedSpace(const char* device) { return CallGuarded(0.0, [&] { return DeviceSpace(device).used; }); }
double GetDeviceFreeSpace(const char* device) { return CallGuarded(0.0, [&] { return DeviceSpace(device).free; }); }

std::uint32_t GetDeviceTotalSpaceKB(const char* device) {
  return CallGuarded(std::uint32_t{0}, [&] { return SpaceInUnits(DeviceSpace(device).total, kKilobyte); });
}
std::uint32_t GetDeviceUsedSpaceKB(const char* device) {
  return CallGuarded(std::uint32_t{0}, [&] { return SpaceInUnits(DeviceSpace(device).used, kKilobyte); });
}
std::uint32_t GetDeviceFreeSpaceKB(const char* device) {
  return CallGuarded(std::uint32_t{0}, [&] { return SpaceInUnits(DeviceSpace(device).free, kKilobyte); });
}
std::uint32_t GetDeviceTotalSpaceMB(const char* device) {
  return CallGuarded(std::uint32_t{0}, [&] { return SpaceInUnits(DeviceSpace(device).total, kMegabyte); });
}
std::uint32_t GetDeviceUsedSpaceMB(const char* device) {
  return CallGuarded(std::uint32_t{0}, [&] { return SpaceInUnits(DeviceSpace(device).used, kMegabyte); });
}
std::uint32_t GetDeviceFreeSpaceMB(const char* device) {
  return CallGuarded(std::uint32_t{0}, [&] { return SpaceInUnits(DeviceSpace(device).free, kMegabyte); });
}

CStr GetRecycleDir(const char* device) {
  return CallGuarded(EmptyText(), [&] {
    if (IsDevice(device) == 0) return EmptyText();
    const CStr drive(device);
    // A recycled folder at the drive's root wins. Failing that, the Windows 95 family has no
    // further place to look, while other versions keep one folder per user, named by the SID:
    // "C:/recycler/S-1-22-1-1000/" for user ID 1000.
    CStr candidate = drive + "/recycled/";
    if (IsDirectory(candidate) != 0) return candidate;
    if (ReportsWindows9x()) return EmptyText();
    const CStr sid = GetUserSID();
    if (sid.IsEmpty()) return EmptyText();
    for (const char* folder : {"/recycled/", "/recycler/"}) {
      candidate = drive + folder + sid + "/";
      if (IsDirectory(candidate) != 0) return candidate;
    }
    return EmptyText();
  });
}

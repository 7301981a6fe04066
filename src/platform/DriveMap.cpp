#include "platform/DriveMap.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <string>

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Reads a small text file whole (mountinfo and /sys attributes); empty when it cannot be read.
std::string ReadSmallFile(const char* path) {
  std::string text;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

// mountinfo writes space, tab, newline and backslash in paths as a backslash and three octal
// digits.
std::string DecodeMountField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' && field[i + 2] >= '0' &&
        field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// True when mountPoint is folder or a folder above it, comparing whole components.
bool MountHolds(const std::string& mountPoint, const std::string& folder) {
  if (mountPoint == "/") return !folder.empty() && folder[0] == '/';
  if (folder.compare(0, mountPoint.size(), mountPoint) != 0) return false;
  return folder.size() == mountPoint.size() || folder[mountPoint.size()] == '/';
}

struct MountEntry {
  std::string mountPoint;
  std::string fsType;
  std::string device;  // "major:minor"
};

// The entry that holds folder: the longest mount point, and of equal ones the last listed,
// since a later mount hides an earlier one at the same place.
bool FindMount(const std::string& table, const std::string& folder, MountEntry* found) {
  bool any = false;
  std::size_t lineStart = 0;
  while (lineStart < table.size()) {
    std::size_t lineEnd = table.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = table.size();
    const std::string_view line(table.data() + lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;

    // Fields: id, parent id, major:minor, root, mount point, options, optional fields, "-",
    // file system type, source, super options.
    std::string_view fields[5];
    std::size_t pos = 0;
    int count = 0;
    while (count < 5 && pos < line.size()) {
      const std::size_t end = std::min(line.find(' ', pos), line.size());
      fields[count++] = line.substr(pos, end - pos);
      pos = end + 1;
    }
    const std::size_t dash = line.find(" - ");
    if (count < 5 || dash == std::string_view::npos) continue;
    const std::string_view rest = line.substr(dash + 3);
    const std::string_view fsType = rest.substr(0, std::min(rest.find(' '), rest.size()));

    std::string mountPoint = DecodeMountField(fields[4]);
    if (!MountHolds(mountPoint, folder)) continue;
    if (any && mountPoint.size() < found->mountPoint.size()) continue;
    found->mountPoint = std::move(mountPoint);
    found->fsType.assign(fsType);
    found->device.assign(fields[2]);
    any = true;
  }
  return any;
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (value == name) return true;
  }
  return false;
}

// A partition's own folder has no "removable" attribute; its disk, one level up, does.
bool IsRemovableDevice(const std::string& device) {
  if (device.empty() || device == "0:0") return false;
  const std::string base = "/sys/dev/block/" + device;
  std::string flag = ReadSmallFile((base + "/removable").c_str());
  if (flag.empty()) flag = ReadSmallFile((base + "/../removable").c_str());
  return !flag.empty() && flag[0] == '1';
}

CDriveMap::DriveType TypeOfFileSystem(std::string_view fsType, const std::string& device) {
  if (IsOneOf(fsType, {"tmpfs", "ramfs"})) return CDriveMap::DRIVE_RAMDISK;
  if (IsOneOf(fsType, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs", "lustre", "9p",
                       "davfs", "fuse.sshfs", "fuse.glusterfs", "fuse.rclone", "fuse.s3fs", "fuse.davfs2"})) {
    return CDriveMap::DRIVE_REMOTE;
  }
  if (IsOneOf(fsType, {"iso9660", "udf"})) return CDriveMap::DRIVE_CDROM;
  if (IsRemovableDevice(device)) return CDriveMap::DRIVE_REMOVABLE;
  return CDriveMap::DRIVE_FIXED;
}

CDriveMap::DriveType TypeFromStatfs(const std::string& folder) {
  struct statfs info;
  if (::statfs(folder.c_str(), &info) != 0) return CDriveMap::DRIVE_UNKNOWN;
  switch (static_cast<unsigned long>(info.f_type)) {
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
      return CDriveMap::DRIVE_RAMDISK;
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case AFS_FS_MAGIC:
    case CEPH_SUPER_MAGIC:
      return CDriveMap::DRIVE_REMOTE;
    case ISOFS_SUPER_MAGIC:
    case UDF_SUPER_MAGIC:
      return CDriveMap::DRIVE_CDROM;
    default:
      return CDriveMap::DRIVE_FIXED;
  }
}

}  // namespace

bool CDriveMap::GetDriveFolder(char letter, std::string* folder) {
  if (letter != 'C' && letter != 'c') return false;
  if (folder != nullptr) folder->assign(1, '/');
  return true;
}

bool CDriveMap::HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

bool CDriveMap::IsBareDrive(std::string_view path) {
  if (!HasDriveLetter(path)) return false;
  return path.size() == 2 || (path.size() == 3 && (path[2] == '/' || path[2] == '\\'));
}

std::string CDriveMap::ToSystemPath(const char* path) {
  std::string result;
  if (path == nullptr) return result;
  std::string_view text(path);
  if (HasDriveLetter(text)) {
    if (!GetDriveFolder(text[0], &result)) return std::string();
    text.remove_prefix(2);
    // "C:" and the drive-relative "C:Temp" both start at the drive's folder.
    if (!text.empty()) {
      const bool separator = text[0] == '/' || text[0] == '\\';
      if (separator && result.back() == '/') {
        text.remove_prefix(1);
      } else if (!separator && result.back() != '/') {
        result += '/';
      }
    }
  }
  const std::size_t start = result.size();
  result.append(text);
  for (std::size_t i = start; i < result.size(); ++i) {
    if (result[i] == '\\') result[i] = '/';
  }
  return result;
}

CDriveMap::DriveType CDriveMap::GetDriveType(const char* root) {
  if (root == nullptr || !IsBareDrive(root)) return DRIVE_NO_ROOT_DIR;
  std::string folder;
  if (!GetDriveFolder(root[0], &folder)) return DRIVE_NO_ROOT_DIR;
  return GetVolumeType(folder);
}

CDriveMap::DriveType CDriveMap::GetVolumeType(const std::string& folder, const char* mountInfo) {
  if (folder.empty() || folder[0] != '/') return DRIVE_UNKNOWN;
  const std::string table = mountInfo != nullptr ? std::string(mountInfo) : ReadSmallFile("/proc/self/mountinfo");
  MountEntry entry;
  if (FindMount(table, folder, &entry)) return TypeOfFileSystem(entry.fsType, entry.device);
  return TypeFromStatfs(folder);
}

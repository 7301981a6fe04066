#include "platform/DriveMap.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Folders.h"

namespace {

std::mutex g_overrideLock;
std::unique_ptr<CDriveMap::Sources> g_override;

constexpr char kFirstAutomaticLetter = 'D';

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads a small text file whole (mountinfo and /sys attributes); empty when it cannot be read.
std::string ReadSmallFile(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

bool PathExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

std::string ResolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return names;
  while (const struct dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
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

struct MountEntry {
  std::string root;  // the folder of the file system that is mounted ("/" for all of it)
  std::string mountPoint;
  std::string fsType;
  std::string device;  // "major:minor"
  std::string source;
};

// Fields: id, parent id, major:minor, root, mount point, options, optional fields, "-", file
// system type, source, super options. Malformed lines are skipped.
std::vector<MountEntry> ParseMountTable(const std::string& table) {
  std::vector<MountEntry> mounts;
  std::size_t lineStart = 0;
  while (lineStart < table.size()) {
    std::size_t lineEnd = table.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = table.size();
    const std::string_view line(table.data() + lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;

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
    std::string_view rest = line.substr(dash + 3);
    const std::size_t typeEnd = std::min(rest.find(' '), rest.size());
    MountEntry entry;
    entry.fsType.assign(rest.substr(0, typeEnd));
    rest.remove_prefix(std::min(typeEnd + 1, rest.size()));
    entry.source = DecodeMountField(rest.substr(0, std::min(rest.find(' '), rest.size())));
    entry.device.assign(fields[2]);
    entry.root = DecodeMountField(fields[3]);
    entry.mountPoint = DecodeMountField(fields[4]);
    // A mount point is absolute; anything else would make a drive of a path relative to
    // wherever the process happens to be.
    if (entry.mountPoint.empty() || entry.mountPoint[0] != '/') continue;
    mounts.push_back(std::move(entry));
  }
  return mounts;
}

// True when mountPoint is folder or a folder above it, comparing whole components.
bool MountHolds(const std::string& mountPoint, const std::string& folder) {
  if (mountPoint == "/") return !folder.empty() && folder[0] == '/';
  if (folder.compare(0, mountPoint.size(), mountPoint) != 0) return false;
  return folder.size() == mountPoint.size() || folder[mountPoint.size()] == '/';
}

// The entry that holds folder: the longest mount point, and of equal ones the last listed,
// since a later mount hides an earlier one at the same place.
const MountEntry* FindMount(const std::vector<MountEntry>& mounts, const std::string& folder) {
  const MountEntry* found = nullptr;
  for (const MountEntry& entry : mounts) {
    if (!MountHolds(entry.mountPoint, folder)) continue;
    if (found != nullptr && entry.mountPoint.size() < found->mountPoint.size()) continue;
    found = &entry;
  }
  return found;
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (value == name) return true;
  }
  return false;
}

bool IsNetworkFileSystem(std::string_view fsType) {
  return IsOneOf(fsType, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs", "lustre", "9p",
                          "davfs", "fuse.sshfs", "fuse.glusterfs", "fuse.rclone", "fuse.s3fs", "fuse.davfs2"});
}

// The /sys folder of a block device: by its numbers where the table gives real ones, else by
// the name of its device node. Empty when neither exists.
std::string BlockDeviceFolder(const std::string& sysRoot, const std::string& device, const std::string& source) {
  if (!device.empty() && device.compare(0, 2, "0:") != 0) {
    std::string byNumber = sysRoot + "/dev/block/" + device;
    if (PathExists(byNumber)) return byNumber;
  }
  if (source.compare(0, 5, "/dev/") == 0) {
    const std::string node = PathExists(source) ? ResolvedPath(source) : source;
    const std::string name = node.substr(node.rfind('/') + 1);
    std::string byName = sysRoot + "/class/block/" + name;
    if (!name.empty() && PathExists(byName)) return byName;
  }
  return std::string();
}

// A partition's own folder has neither attribute; its disk, one level up, has them.
std::string DiskAttribute(const std::string& folder, const char* attribute) {
  std::string value = ReadSmallFile(folder + "/" + attribute);
  if (value.empty()) value = ReadSmallFile(folder + "/../" + attribute);
  return value;
}

// Optical drives report the peripheral type 5 (a read-only disc drive).
bool IsOpticalDevice(const std::string& folder) {
  const std::string type = DiskAttribute(folder, "device/type");
  return !type.empty() && type[0] == '5' && (type.size() == 1 || type[1] < '0' || type[1] > '9');
}

bool IsRemovableDevice(const std::string& folder) {
  const std::string flag = DiskAttribute(folder, "removable");
  return !flag.empty() && flag[0] == '1';
}

CDriveMap::DriveType TypeOfMount(const MountEntry& mount, const std::string& sysRoot) {
  if (IsOneOf(mount.fsType, {"tmpfs", "ramfs"})) return CDriveMap::DRIVE_RAMDISK;
  if (IsNetworkFileSystem(mount.fsType)) return CDriveMap::DRIVE_REMOTE;
  if (IsOneOf(mount.fsType, {"iso9660", "udf"})) return CDriveMap::DRIVE_CDROM;
  const std::string folder = BlockDeviceFolder(sysRoot, mount.device, mount.source);
  if (!folder.empty() && IsOpticalDevice(folder)) return CDriveMap::DRIVE_CDROM;
  if (!folder.empty() && IsRemovableDevice(folder)) return CDriveMap::DRIVE_REMOVABLE;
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

// A drive whose files are in folder: kind, file system and source of the mount holding it.
CDriveMap::Drive FolderDrive(char letter, const std::string& folder, const std::vector<MountEntry>& mounts,
                             const std::string& sysRoot) {
  CDriveMap::Drive drive;
  drive.letter = letter;
  drive.folder = folder;
  if (const MountEntry* mount = FindMount(mounts, folder)) {
    drive.type = TypeOfMount(*mount, sysRoot);
    drive.fileSystem = mount->fsType;
    drive.source = mount->source;
  } else {
    drive.type = TypeFromStatfs(folder);
  }
  return drive;
}

// Whether a mount is a whole file system worth a letter: a block device's or a network share's.
// Package images (squashfs) and memory or kernel file systems are not.
bool IsVolumeMount(const MountEntry& mount) {
  if (mount.root != "/") return false;
  if (IsNetworkFileSystem(mount.fsType)) return true;
  return mount.source.compare(0, 5, "/dev/") == 0 && mount.fsType != "squashfs";
}

// Same device node, also when one of the two names is a link to the other.
bool SameSource(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (a == b) return true;
  return a.compare(0, 5, "/dev/") == 0 && b.compare(0, 5, "/dev/") == 0 && ResolvedPath(a) == ResolvedPath(b);
}

// The last mount of a device's whole file system; a device mounted at several places counts
// where it was mounted last.
const MountEntry* MountOfSource(const std::vector<MountEntry>& mounts, const std::string& source) {
  const MountEntry* found = nullptr;
  for (const MountEntry& mount : mounts) {
    if (mount.root == "/" && SameSource(mount.source, source)) found = &mount;
  }
  return found;
}

// A drive that is a device node: the folder where it is mounted, or, without a mount, a letter
// without folder whose kind says what the device is.
CDriveMap::Drive DeviceDrive(char letter, const std::string& node, const std::vector<MountEntry>& mounts,
                             const std::string& sysRoot) {
  if (const MountEntry* mount = MountOfSource(mounts, node)) {
    CDriveMap::Drive drive = FolderDrive(letter, mount->mountPoint, mounts, sysRoot);
    drive.type = TypeOfMount(*mount, sysRoot);
    drive.fileSystem = mount->fsType;
    drive.source = node;
    return drive;
  }
  CDriveMap::Drive drive;
  drive.letter = letter;
  drive.source = node;
  const std::string folder = BlockDeviceFolder(sysRoot, std::string(), node);
  if (folder.empty()) {
    drive.type = CDriveMap::DRIVE_NO_ROOT_DIR;
  } else if (IsOpticalDevice(folder)) {
    drive.type = CDriveMap::DRIVE_CDROM;
  } else if (IsRemovableDevice(folder)) {
    drive.type = CDriveMap::DRIVE_REMOVABLE;
  } else {
    // A disk that is present but not mounted offers nothing to reach.
    drive.type = CDriveMap::DRIVE_NO_ROOT_DIR;
  }
  return drive;
}

// The drive a letter link names; nothing when it is not a symbolic link.
std::optional<CDriveMap::Drive> LinkDrive(char letter, const std::string& link, const std::string& linkFolder,
                                          const std::vector<MountEntry>& mounts, const std::string& sysRoot) {
  char target[PATH_MAX];
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
  if (length <= 0) return std::nullopt;
  std::string path(target, static_cast<std::size_t>(length));
  if (path[0] != '/') path = linkFolder + "/" + path;
  if (PathExists(path)) path = ResolvedPath(path);
  if (path.compare(0, 5, "/dev/") == 0) return DeviceDrive(letter, path, mounts, sysRoot);

  if (!PathExists(path)) {
    CDriveMap::Drive missing;
    missing.letter = letter;
    return missing;
  }
  return FolderDrive(letter, path, mounts, sysRoot);
}

bool IsLetterLinkName(const std::string& name) { return name.size() == 2 && IsAsciiLetter(name[0]) && name[1] == ':'; }

}  // namespace

CDriveMap::Sources CDriveMap::CurrentSources() {
  {
    std::lock_guard<std::mutex> lock(g_overrideLock);
    if (g_override) return *g_override;
  }
  Sources sources;
  sources.mountInfo = ReadSmallFile("/proc/self/mountinfo");
  sources.sysRoot = "/sys";
  const std::string config = UserConfigFolder();
  if (!config.empty()) sources.dosDevices = config + "/corvella/dosdevices";
  return sources;
}

void CDriveMap::OverrideSources(const Sources* sources) {
  std::lock_guard<std::mutex> lock(g_overrideLock);
  g_override = sources != nullptr ? std::make_unique<Sources>(*sources) : nullptr;
}

std::vector<CDriveMap::Drive> CDriveMap::ListDrives(const Sources& sources) {
  const std::vector<MountEntry> mounts = ParseMountTable(sources.mountInfo);
  std::array<std::optional<Drive>, 26> letters;
  std::vector<std::string> usedSources;
  const auto markUsed = [&](const std::string& source) {
    if (!source.empty()) usedSources.push_back(source);
  };
  const auto isUsed = [&](const std::string& source) {
    return std::any_of(usedSources.begin(), usedSources.end(), [&](const std::string& used) { return SameSource(used, source); });
  };

  letters['C' - 'A'] = FolderDrive('C', "/", mounts, sources.sysRoot);
  if (const MountEntry* root = FindMount(mounts, "/"); root != nullptr && root->mountPoint == "/") markUsed(root->source);

  // The administrator's links come before the automatic letters, so a volume named by a link
  // keeps that letter and gets no second one.
  if (!sources.dosDevices.empty()) {
    for (const std::string& name : FolderEntries(sources.dosDevices)) {
      if (!IsLetterLinkName(name) || UpperLetter(name[0]) == 'C') continue;
      const char letter = UpperLetter(name[0]);
      std::optional<Drive> drive = LinkDrive(letter, sources.dosDevices + "/" + name, sources.dosDevices, mounts, sources.sysRoot);
      if (!drive) continue;
      const MountEntry* mount = drive->folder.empty() ? nullptr : FindMount(mounts, drive->folder);
      if (!drive->source.empty() && (drive->folder.empty() || (mount != nullptr && mount->mountPoint == drive->folder)))
        markUsed(drive->source);
      letters[letter - 'A'] = std::move(drive);
    }
  }

  char next = kFirstAutomaticLetter;
  const auto nextFreeLetter = [&]() -> char {
    while (next <= 'Z' && letters[next - 'A']) ++next;
    return next <= 'Z' ? next : '\0';
  };

  for (std::size_t i = 0; i < mounts.size(); ++i) {
    const MountEntry& mount = mounts[i];
    if (!IsVolumeMount(mount) || isUsed(mount.source)) continue;
    // A later mount at the same place hides this one.
    const bool hidden = std::any_of(mounts.begin() + static_cast<std::ptrdiff_t>(i) + 1, mounts.end(),
                                    [&](const MountEntry& later) { return later.mountPoint == mount.mountPoint; });
    if (hidden) continue;
    const char letter = nextFreeLetter();
    if (letter == '\0') break;
    Drive drive = FolderDrive(letter, mount.mountPoint, mounts, sources.sysRoot);
    drive.source = mount.source;
    letters[letter - 'A'] = std::move(drive);
    markUsed(mount.source);
  }

  // Optical drives keep a letter while they hold no disc, as the letter of a disc drive does.
  for (const std::string& name : FolderEntries(sources.sysRoot + "/block")) {
    const std::string node = "/dev/" + name;
    if (!IsOpticalDevice(sources.sysRoot + "/block/" + name) || isUsed(node)) continue;
    const char letter = nextFreeLetter();
    if (letter == '\0') break;
    Drive drive;
    drive.letter = letter;
    drive.source = node;
    drive.type = DRIVE_CDROM;
    letters[letter - 'A'] = std::move(drive);
    markUsed(node);
  }

  std::vector<Drive> drives;
  for (std::optional<Drive>& drive : letters) {
    if (drive) drives.push_back(std::move(*drive));
  }
  return drives;
}

bool CDriveMap::GetDrive(char letter, Drive* drive) {
  if (!IsAsciiLetter(letter)) return false;
  const char upper = UpperLetter(letter);
  for (Drive& candidate : ListDrives(CurrentSources())) {
    if (candidate.letter != upper) continue;
    if (drive != nullptr) *drive = std::move(candidate);
    return true;
  }
  return false;
}

bool CDriveMap::GetDriveFolder(char letter, std::string* folder) {
  // C: is always the root; asking the system is only needed for the other letters.
  if (letter == 'C' || letter == 'c') {
    if (folder != nullptr) folder->assign(1, '/');
    return true;
  }
  Drive drive;
  if (!GetDrive(letter, &drive) || drive.folder.empty()) return false;
  if (folder != nullptr) *folder = std::move(drive.folder);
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
  Drive drive;
  return GetDrive(root[0], &drive) ? drive.type : DRIVE_NO_ROOT_DIR;
}

CDriveMap::DriveType CDriveMap::GetVolumeType(const std::string& folder, const char* mountInfo, const char* sysRoot) {
  if (folder.empty() || folder[0] != '/') return DRIVE_UNKNOWN;
  Sources sources;
  if (mountInfo == nullptr || sysRoot == nullptr) sources = CurrentSources();
  if (mountInfo != nullptr) sources.mountInfo = mountInfo;
  if (sysRoot != nullptr) sources.sysRoot = sysRoot;
  const std::vector<MountEntry> mounts = ParseMountTable(sources.mountInfo);
  if (const MountEntry* mount = FindMount(mounts, folder)) return TypeOfMount(*mount, sources.sysRoot);
  return TypeFromStatfs(folder);
}

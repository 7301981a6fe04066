// CDriveMap: drive letters over the Linux file system.
//
// Paths of the library may start with a drive letter. The map gives each letter a folder in
// the manner of a dosdevices folder: C: is the root "/". The letters D: to Z: go, in mount
// order, to the other mounted file systems of block devices and network file systems, then to
// optical drives without a disc (which have a letter but no folder). Symbolic links named like
// "d:" in $XDG_CONFIG_HOME/corvella/dosdevices override or add letters (A: to Z:, except C:): a
// link to a device node ("/dev/sr0", "/dev/disk/by-label/STICK") makes the letter that device,
// wherever it is mounted; a link to any other path makes the letter that folder. A letter
// without entry, or without folder, names nothing: paths on it resolve to no path at all.
//
// ToSystemPath is the one conversion every system call on a library path goes through: it
// resolves the drive letter and turns '\' into '/'.
//
// Nothing is cached: every question reads the mount table, the links and /sys afresh.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CDriveMap {
 public:
  // Drive kinds, numbered as the library's callers expect them.
  enum DriveType : unsigned int {
    DRIVE_UNKNOWN = 0,      // the kind cannot be determined
    DRIVE_NO_ROOT_DIR = 1,  // the letter is not mapped, the root is malformed, or the drive's
                            // device is missing or not mounted
    DRIVE_REMOVABLE = 2,    // a removable medium (USB stick, card reader)
    DRIVE_FIXED = 3,        // a built-in disk
    DRIVE_REMOTE = 4,       // a network file system
    DRIVE_CDROM = 5,        // an optical drive, with or without a disc
    DRIVE_RAMDISK = 6       // a file system in memory
  };

  // One letter of the map.
  struct Drive {
    char letter = 0;          // upper case
    std::string folder;       // where the drive's files are; empty when no medium is mounted
    std::string source;       // the device or share ("/dev/sdb1", "server:/export"); empty when
                              // not known
    std::string fileSystem;   // type of the file system holding folder; empty without folder
    DriveType type = DRIVE_NO_ROOT_DIR;
  };

  // Where the map comes from.
  struct Sources {
    std::string mountInfo;   // text of the mount table, in the form of /proc/self/mountinfo
    std::string sysRoot;     // the folder that stands for /sys
    std::string dosDevices;  // the folder of letter links
  };

  // The system's sources: /proc/self/mountinfo, /sys and $XDG_CONFIG_HOME/corvella/dosdevices,
  // or the ones given to OverrideSources.
  static Sources CurrentSources();
  // Makes every later question of the process use *sources (copied); null returns to the
  // system's sources. For tests.
  static void OverrideSources(const Sources* sources);

  // Every letter that is in use, in letter order.
  static std::vector<Drive> ListDrives(const Sources& sources);
  // The drive of a letter (either case), from the current sources; false for a letter that is
  // not in use or a character that is no letter.
  static bool GetDrive(char letter, Drive* drive);

  // The folder a drive letter (either case) stands for, without trailing slash except for
  // "/" itself; false for a letter that names no folder or a character that is no letter.
  static bool GetDriveFolder(char letter, std::string* folder);

  // The system form of a library path: '\' becomes '/', and a leading "X:" is replaced by the
  // folder of drive X ("C:/Temp" -> "/Temp", "C:" -> "/", "C:Temp" -> "/Temp"). Empty for a
  // null path and for a path on a letter that names no folder.
  static std::string ToSystemPath(const char* path);

  // 1 when path starts with a drive letter and a colon.
  static bool HasDriveLetter(std::string_view path);

  // 1 when path is a bare drive: a letter and a colon, optionally followed by one '/' or '\'.
  static bool IsBareDrive(std::string_view path);

  // The kind of a bare drive. DRIVE_NO_ROOT_DIR for anything that is not a bare drive of a
  // letter in use.
  static DriveType GetDriveType(const char* root);

  // The kind of the volume that holds folder (an absolute path): from the mount table, the
  // mount with the longest mount point above folder gives the file system type and the block
  // device, whose kind (optical, removable) comes from /sys; without a matching entry, from
  // statfs. DRIVE_UNKNOWN when neither answers. mountInfo is the text of a mountinfo table and
  // sysRoot the folder standing for /sys; null takes the current sources.
  static DriveType GetVolumeType(const std::string& folder, const char* mountInfo = nullptr,
                                 const char* sysRoot = nullptr);
};

// CDriveMap: drive letters over the Linux file system.
//
// Paths of the library may start with a drive letter. The map gives each letter a folder in
// the manner of a dosdevices folder: C: is the root "/". A letter without entry names nothing:
// paths on it resolve to no path at all, and its drive type is "no root".
//
// ToSystemPath is the one conversion every system call on a library path goes through: it
// resolves the drive letter and turns '\' into '/'.
#pragma once

#include <string>
#include <string_view>

class CDriveMap {
 public:
  // Drive kinds, numbered as the library's callers expect them.
  enum DriveType : unsigned int {
    DRIVE_UNKNOWN = 0,      // the kind cannot be determined
    DRIVE_NO_ROOT_DIR = 1,  // the letter is not mapped, or the root is malformed
    DRIVE_REMOVABLE = 2,    // a removable medium (USB stick, card reader)
    DRIVE_FIXED = 3,        // a built-in disk
    DRIVE_REMOTE = 4,       // a network file system
    DRIVE_CDROM = 5,        // an optical disc
    DRIVE_RAMDISK = 6       // a file system in memory
  };

  // The folder a drive letter (either case) stands for, without trailing slash except for
  // "/" itself; false for a letter that is not mapped or a character that is no letter.
  static bool GetDriveFolder(char letter, std::string* folder);

  // The system form of a library path: '\' becomes '/', and a leading "X:" is replaced by the
  // folder of drive X ("C:/Temp" -> "/Temp", "C:" -> "/", "C:Temp" -> "/Temp"). Empty for a
  // null path and for a path on a letter that is not mapped.
  static std::string ToSystemPath(const char* path);

  // 1 when path starts with a drive letter and a colon.
  static bool HasDriveLetter(std::string_view path);

  // 1 when path is a bare drive: a letter and a colon, optionally followed by one '/' or '\'.
  static bool IsBareDrive(std::string_view path);

  // The kind of a bare drive's volume. DRIVE_NO_ROOT_DIR for anything that is not a bare drive
  // of a mapped letter.
  static DriveType GetDriveType(const char* root);

  // The kind of the volume that holds folder (an absolute path): from the mount table, the
  // mount with the longest mount point above folder gives the file system type and the block
  // device, whose removable flag comes from /sys; without a matching entry, from statfs.
  // DRIVE_UNKNOWN when neither answers. mountInfo is the text of a mountinfo table; null reads
  // /proc/self/mountinfo.
  static DriveType GetVolumeType(const std::string& folder, const char* mountInfo = nullptr);
};

/*
 * Checks how drive letters map to folders and volume kinds. The first tests use the map's current
 * sources or a mount table passed as text; the later ones create a DriveMapMachine, which installs
 * its own mount table, /sys tree and letter links for as long as it lives. Calls without explicit
 * sources read that machine, so it has to be created before them and outlive them. The expected
 * letters follow from the fixture's data, and a change there shifts them here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DriveMap.h"
#include "platform/DriveMapFixture.h"

namespace {

// A letter counts only at the very start, and a path without one still has its backslashes turned.
// "C:Temp" has no folder of its own to be relative to and resolves from the root. A letter without
// a volume gives an empty string, not a path that might exist.
TEST(DriveMap, SystemPathsResolveTheDriveLetterAndBackslashes) {
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:/Temp/a.txt", "/Temp/a.txt"},
      {"c:\\Temp\\a.txt", "/Temp/a.txt"},
      {"C:", "/"},
      {"C:/", "/"},
      {"C:\\", "/"},
      {"C:Temp", "/Temp"},
      {"/usr/lib", "/usr/lib"},
      {"relative\\name", "relative/name"},
      {"/mnt/C:/x", "/mnt/C:/x"},
      {"1:/x", "1:/x"},
      {"Q:/x", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CDriveMap::ToSystemPath(c.path), c.expected);
  }
  EXPECT_EQ(CDriveMap::ToSystemPath(nullptr), "");
}

// Bare means one letter, a colon and at most one slash of either kind.
TEST(DriveMap, BareDrives) {
  const struct {
    const char* path;
    bool bare;
  } cases[] = {{"C:", true}, {"C:/", true}, {"c:\\", true}, {"C:/x", false}, {"C", false},
               {"/", false}, {"ab", false}, {"1:", false},  {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CDriveMap::IsBareDrive(c.path), c.bare);
  }
}

TEST(DriveMap, DriveTypeOfCIsTheRootVolumesAndOtherLettersHaveNoRoot) {
  // The kind of the root volume depends on the machine running the test, so it is asked for and
  // compared instead of being written down.
  const CDriveMap::DriveType root = CDriveMap::GetVolumeType("/");
  EXPECT_NE(root, CDriveMap::DRIVE_UNKNOWN);
  EXPECT_NE(root, CDriveMap::DRIVE_NO_ROOT_DIR);
  for (const char* drive : {"C:/", "C:", "c:\\"}) {
    SCOPED_TRACE(drive);
    EXPECT_EQ(CDriveMap::GetDriveType(drive), root);
  }
  // A folder on a drive is not a drive root, so "C:/Temp" is refused although C: exists.
  for (const char* notDrive : {"Q:/", "C:/Temp", "/", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(notDrive != nullptr ? notDrive : "null");
    EXPECT_EQ(CDriveMap::GetDriveType(notDrive), CDriveMap::DRIVE_NO_ROOT_DIR);
  }
}

TEST(DriveMap, VolumeTypeComesFromTheMountHoldingTheFolder) {
  // The fields before the lone "-" vary in number (shared:1, master:3 or none), so the file system
  // type has to be found from that separator. \040 is the table's octal escape for a space.
  const char* mountInfo =
      "21 1 0:0 / / rw,relatime shared:1 - ext4 /dev/root rw\n"
      "30 21 0:40 / /mnt/net rw - nfs4 server:/export rw\n"
      "31 21 0:41 / /media/cd ro - iso9660 /dev/sr0 ro\n"
      "32 21 0:42 / /run/ram rw - tmpfs tmpfs rw\n"
      "33 21 0:43 / /mnt/with\\040space rw master:3 - cifs //host/share rw\n"
      "34 21 0:44 / /stacked rw - ext4 /dev/a rw\n"
      "35 34 0:45 / /stacked rw - tmpfs tmpfs rw\n"
      "malformed line\n";
  // The mount must match whole path components: "/mnt/network" is not below "/mnt/net" and falls
  // back to the root's ext4. For "/stacked" the later tmpfs covers the earlier ext4.
  const struct {
    const char* folder;
    CDriveMap::DriveType expected;
  } cases[] = {
      {"/", CDriveMap::DRIVE_FIXED},
      {"/home/user", CDriveMap::DRIVE_FIXED},
      {"/mnt/net", CDriveMap::DRIVE_REMOTE},
      {"/mnt/net/deep/folder", CDriveMap::DRIVE_REMOTE},
      {"/mnt/network", CDriveMap::DRIVE_FIXED},
      {"/media/cd/", CDriveMap::DRIVE_CDROM},
      {"/run/ram/x", CDriveMap::DRIVE_RAMDISK},
      {"/mnt/with space/a", CDriveMap::DRIVE_REMOTE},
      {"/stacked", CDriveMap::DRIVE_RAMDISK},
      {"relative", CDriveMap::DRIVE_UNKNOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(CDriveMap::GetVolumeType(c.folder, mountInfo), c.expected);
  }
}

// The device number leads to /sys: 8:17 links to sdb1, which has no removable file, so the answer
// comes from its parent sdb, which says 1. 8:33 links straight to sdc, which says 0.
TEST(DriveMap, VolumeKindOfABlockDeviceComesFromSys) {
  DriveMapMachine machine;
  const struct {
    const char* folder;
    CDriveMap::DriveType expected;
  } cases[] = {
      {"/media/stick/photos", CDriveMap::DRIVE_REMOVABLE},  // partition: the disk's flag
      {"/mnt/data", CDriveMap::DRIVE_FIXED},                // disk with removable 0
      {"/media/dvd", CDriveMap::DRIVE_CDROM},               // optical by /sys and by file system
      {"/mnt/share", CDriveMap::DRIVE_REMOTE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(CDriveMap::GetVolumeType(c.folder), c.expected);
  }
}

// The links claim M, N, Q, S and X first. The remaining volumes take D to G in mount order; the
// stick already has S, while the bind mount and the second mount of sdc1 add nothing. The empty
// drive sr0 comes last as H, since sr1 is X and sr2 is mounted as G. The list itself is ordered by
// letter.
TEST(DriveMap, LettersGoToVolumesInMountOrderAfterTheLinks) {
  DriveMapMachine machine;
  const struct {
    char letter;
    std::string folder;
    CDriveMap::DriveType type;
    const char* fileSystem;
    const char* source;
  } expected[] = {
      {'C', "/", CDriveMap::DRIVE_FIXED, "ext4", "/dev/sda1"},
      {'D', "/mnt/share", CDriveMap::DRIVE_REMOTE, "nfs4", "server:/export"},
      {'E', "/mnt/data", CDriveMap::DRIVE_FIXED, "xfs", "/dev/sdc1"},
      {'F', "/mnt/hidden", CDriveMap::DRIVE_FIXED, "btrfs", "/dev/sdd2"},
      {'G', "/media/dvd", CDriveMap::DRIVE_CDROM, "udf", "/dev/sr2"},
      {'H', "", CDriveMap::DRIVE_CDROM, "", "/dev/sr0"},
      {'M', machine.Folder(), CDriveMap::DRIVE_FIXED, "ext4", "/dev/sda1"},
      {'N', "", CDriveMap::DRIVE_NO_ROOT_DIR, "", "/dev/sdz9"},
      {'Q', "", CDriveMap::DRIVE_NO_ROOT_DIR, "", ""},
      {'S', "/media/stick", CDriveMap::DRIVE_REMOVABLE, "vfat", "/dev/sdb1"},
      {'X', "", CDriveMap::DRIVE_CDROM, "", "/dev/sr1"},
  };
  const std::vector<CDriveMap::Drive> drives = CDriveMap::ListDrives(machine.Sources());
  // Stops on a different count, because the loop indexes both lists by the same position.
  ASSERT_EQ(drives.size(), std::size(expected));
  for (std::size_t i = 0; i < drives.size(); ++i) {
    SCOPED_TRACE(expected[i].letter);
    EXPECT_EQ(drives[i].letter, expected[i].letter);
    EXPECT_EQ(drives[i].folder, expected[i].folder);
    EXPECT_EQ(drives[i].type, expected[i].type);
    EXPECT_EQ(drives[i].fileSystem, expected[i].fileSystem);
    EXPECT_EQ(drives[i].source, expected[i].source);
  }
}

// Goes through the sources the machine installed, as no call here names them. Letters match in
// either case, and "S:photos" gets the slash it lacks.
TEST(DriveMap, PathsAndKindsOnTheOtherLetters) {
  DriveMapMachine machine;
  const struct {
    const char* path;
    std::string expected;
  } paths[] = {
      {"D:/dir\\file", "/mnt/share/dir/file"},
      {"s:", "/media/stick"},
      {"S:photos", "/media/stick/photos"},
      {"m:/x", machine.Folder() + "/x"},
      {"H:/x", ""},  // no disc
      {"N:/x", ""},  // device unplugged
      {"Z:/x", ""},  // letter not in use
  };
  for (const auto& c : paths) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CDriveMap::ToSystemPath(c.path), c.expected);
  }
  // A kind can exist without a path: H: is an optical drive even with no disc, although its paths
  // resolve to nothing. N: has a link but no device and reports the same as the unused Z:.
  const struct {
    const char* root;
    CDriveMap::DriveType expected;
  } kinds[] = {{"C:", CDriveMap::DRIVE_FIXED},     {"d:\\", CDriveMap::DRIVE_REMOTE}, {"H:/", CDriveMap::DRIVE_CDROM},
               {"S:", CDriveMap::DRIVE_REMOVABLE}, {"N:", CDriveMap::DRIVE_NO_ROOT_DIR}, {"Z:", CDriveMap::DRIVE_NO_ROOT_DIR}};
  for (const auto& c : kinds) {
    SCOPED_TRACE(c.root);
    EXPECT_EQ(CDriveMap::GetDriveType(c.root), c.expected);
  }
}

}  // namespace

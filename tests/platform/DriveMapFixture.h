// A machine of drives for the drive map: a mount table, a /sys tree and a folder of letter
// links, all made below the test home, given to the map while the object lives.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/DriveMap.h"
#include "support/TestEnvironment.h"

class DriveMapMachine {
 public:
  // The mount table: the root disk sda1, a USB stick sdb1 (removable, its partition found
  // through the disk), an NFS share, package and memory file systems that get no letter, a
  // bind mount, a disk mounted twice, one mount hidden by a later one and a malformed line with
  // a relative mount point.
  static constexpr const char* kMountInfo =
      "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "22 21 0:5 / /proc rw - proc proc rw\n"
      "23 21 0:22 / /run rw - tmpfs tmpfs rw\n"
      "24 21 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n"
      "25 21 0:40 / /mnt/share rw - nfs4 server:/export rw\n"
      "26 21 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
      "27 21 8:1 /srv /var/www rw - ext4 /dev/sda1 rw\n"
      "28 21 8:33 / /mnt/data rw - xfs /dev/sdc1 rw\n"
      "29 21 8:33 / /mnt/again rw - xfs /dev/sdc1 rw\n"
      "30 21 0:41 / /merged rw - overlay overlay rw\n"
      "31 21 8:49 / /mnt/hidden rw - ext4 /dev/sdd1 rw\n"
      "32 21 8:50 / /mnt/hidden rw - btrfs /dev/sdd2 rw\n"
      "33 21 11:1 / /media/dvd ro - udf /dev/sr2 ro\n"
      "34 21 8:65 / media/relative rw - ext4 /dev/sde1 rw\n";

  DriveMapMachine() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_root = TestHome() + "/drives." + info->test_suite_name() + "." + info->name();
    std::filesystem::remove_all(m_root);
    // Two optical drives without disc (sr0, sr1) and one with a disc (sr2), the stick's disk.
    for (const char* drive : {"sr0", "sr1", "sr2"}) {
      Write(std::string("sys/block/") + drive + "/device/type", "5\n");
      Write(std::string("sys/block/") + drive + "/removable", "1\n");
      Link(std::string("../../block/") + drive, std::string("sys/class/block/") + drive);
    }
    Link("../../block/sr2", "sys/dev/block/11:1");
    Write("sys/block/sdb/removable", "1\n");
    Write("sys/block/sdb/device/type", "0\n");
    std::filesystem::create_directories(Path("sys/block/sdb/sdb1"));
    Link("../../block/sdb/sdb1", "sys/dev/block/8:17");
    Link("../../block/sdb", "sys/class/block/sdb");
    Write("sys/block/sdc/removable", "0\n");
    Link("../../block/sdc", "sys/dev/block/8:33");

    std::filesystem::create_directories(Path("dosdevices"));
    std::filesystem::create_directories(Path("folder"));
    Link(Path("folder"), "dosdevices/m:");    // a plain folder
    Link("/dev/sdb1", "dosdevices/s:");       // the stick, by its device
    Link("/dev/sr1", "dosdevices/x:");        // an optical drive without disc
    Link(Path("missing"), "dosdevices/q:");   // a folder that is gone
    Link("/dev/sdz9", "dosdevices/n:");       // a device that is unplugged
    Link("/", "dosdevices/c:");               // C: stays the root whatever a link says
    Link(Path("folder"), "dosdevices/mm");    // not a letter
    Write("dosdevices/k:", "a file, not a link");

    m_sources.mountInfo = kMountInfo;
    m_sources.sysRoot = Path("sys");
    m_sources.dosDevices = Path("dosdevices");
    CDriveMap::OverrideSources(&m_sources);
  }
  ~DriveMapMachine() {
    CDriveMap::OverrideSources(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  DriveMapMachine(const DriveMapMachine&) = delete;
  DriveMapMachine& operator=(const DriveMapMachine&) = delete;

  const CDriveMap::Sources& Sources() const { return m_sources; }
  // The folder the link m: names.
  std::string Folder() const { return std::filesystem::canonical(Path("folder")).string(); }
  std::string Path(const std::string& name) const { return m_root + "/" + name; }

 private:
  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    std::ofstream(Path(name)) << text;
  }
  void Link(const std::string& target, const std::string& name) const {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    ASSERT_EQ(::symlink(target.c_str(), Path(name).c_str()), 0) << name;
  }

  std::string m_root;
  CDriveMap::Sources m_sources;
};

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/VolumeLabel.h"
#include "support/TestEnvironment.h"

namespace {

// An image holding only the superblock of an ext2 file system: the magic number and, when
// given, the volume name.
std::string WriteExt2Image(const std::string& name, const std::string& label) {
  std::string image(4096, '\0');
  image[1024 + 56] = '\x53';
  image[1024 + 57] = '\xEF';
  image.replace(1024 + 120, label.size(), label);
  const std::string path = TestHome() + "/" + name;
  std::ofstream(path, std::ios::binary) << image;
  return path;
}

TEST(VolumeLabel, LabelOfTheFileSystemOnTheDevice) {
  EXPECT_EQ(ReadVolumeLabel(WriteExt2Image("labelled.img", "BACKUP 2024")), "BACKUP 2024");
  EXPECT_EQ(ReadVolumeLabel(WriteExt2Image("unlabelled.img", "")), "");
  const std::string noFileSystem = TestHome() + "/zeros.img";
  std::ofstream(noFileSystem, std::ios::binary) << std::string(4096, '\0');
  EXPECT_EQ(ReadVolumeLabel(noFileSystem), "");
  EXPECT_EQ(ReadVolumeLabel(TestHome() + "/missing.img"), "");
  EXPECT_EQ(ReadVolumeLabel(""), "");
}

}  // namespace

// The readers of the system's own files on arbitrary input: the mount table (as the drive map
// reads it), user-dirs.dirs, os-release and kernel release texts. Besides not crashing, the
// drive map must keep C: as the root and give no letter twice, and every user folder it reads
// must be absolute.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/DriveMap.h"
#include "platform/Folders.h"
#include "platform/OsVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  CDriveMap::Sources sources;
  sources.mountInfo = text;
  sources.sysRoot = "/nonexistent-sys";
  const auto drives = CDriveMap::ListDrives(sources);
  if (drives.empty() || drives[0].letter != 'C' || drives[0].folder != "/") __builtin_trap();
  for (std::size_t i = 1; i < drives.size(); ++i) {
    if (drives[i].letter <= drives[i - 1].letter || drives[i].letter > 'Z') __builtin_trap();
    if (!drives[i].folder.empty() && drives[i].folder[0] != '/') __builtin_trap();
  }
  CDriveMap::GetVolumeType("/media/x", text.c_str(), "/nonexistent-sys");

  for (const char* name : {"DESKTOP", "DOCUMENTS"}) {
    const std::string folder = ParseUserDirsEntry(text, name, "/home/u");
    if (!folder.empty() && folder[0] != '/') __builtin_trap();
  }
  ParsePrettyName(text);
  std::uint32_t major, minor, build;
  ParseKernelRelease(text.c_str(), &major, &minor, &build);
  return 0;
}

#include "platform/VolumeLabel.h"

#include <blkid.h>

#include <memory>
#include <type_traits>

namespace {

struct ProbeFree {
  void operator()(blkid_probe probe) const { blkid_free_probe(probe); }
};

}  // namespace

std::string ReadVolumeLabel(const std::string& device) {
  if (device.empty()) return std::string();
  // Opening the device needs read permission, which ordinary users mostly lack for disks;
  // such a device simply has no label to show.
  const std::unique_ptr<std::remove_pointer_t<blkid_probe>, ProbeFree> probe(blkid_new_probe_from_filename(device.c_str()));
  if (!probe) return std::string();
  blkid_probe_enable_superblocks(probe.get(), 1);
  blkid_probe_set_superblocks_flags(probe.get(), BLKID_SUBLKS_LABEL);
  if (blkid_do_safeprobe(probe.get()) != 0) return std::string();
  const char* label = nullptr;
  std::size_t length = 0;
  if (blkid_probe_lookup_value(probe.get(), "LABEL", &label, &length) != 0 || label == nullptr) return std::string();
  return std::string(label);
}

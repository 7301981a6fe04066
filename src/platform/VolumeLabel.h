// Volume labels of block devices.
#pragma once

#include <string>

// The label recorded in the file system on device (a device node such as /dev/sdb1, or an
// image file); empty when the device cannot be read, carries no recognised file system or
// has no label.
std::string ReadVolumeLabel(const std::string& device);

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mv {

// The 512 bytes of an ATA IDENTIFY DEVICE reply, as the device sends them: little-endian 16-bit
// words, each text word holding its first character in the high byte.
using IdentifyData = std::array<std::uint8_t, 512>;

// The client identifier from an IDENTIFY reply: the serial number (words 10 to 19) read up to its
// first zero byte, with every space removed. At most 20 characters, possibly empty.
std::string SerialFromIdentify(const IdentifyData& identify);

// The first disk among the block device names of a system ("sda", "nvme0n1", "loop0"...):
// SATA/SCSI disks first, then old IDE, NVMe, virtio, Xen and MMC disks, each kind in its own
// numbering order. Empty when none is a disk.
std::string FirstDiskName(const std::vector<std::string>& blockDevices);

// The serial number of the first disk, asked for with HDIO_GET_IDENTITY. Empty when there is no
// such disk, it cannot be opened (reading a disk needs its group's rights) or it does not answer
// the query. Never throws.
std::string ReadDiskSerial(const std::string& sysBlockDir = "/sys/block",
                           const std::string& devDir = "/dev");

}  // namespace mv

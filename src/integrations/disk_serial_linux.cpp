#include <fcntl.h>
#include <linux/hdreg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "integrations/disk_serial.h"

namespace mv {
namespace {

// The kernel hands the text fields of the identity (serial, firmware, model) in reading order;
// putting each word's bytes back gives the reply as the device sent it.
void RestoreDeviceTextOrder(IdentifyData& identify) {
  struct Field {
    std::size_t firstWord;
    std::size_t words;
  };
  static constexpr Field kTextFields[] = {{10, 10}, {23, 4}, {27, 20}};
  for (const Field& field : kTextFields) {
    for (std::size_t word = field.firstWord; word < field.firstWord + field.words; ++word) {
      std::swap(identify[2 * word], identify[2 * word + 1]);
    }
  }
}

std::vector<std::string> ListBlockDevices(const std::string& sysBlockDir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(sysBlockDir, ec), end; !ec && it != end;
       it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

}  // namespace

std::string ReadDiskSerial(const std::string& sysBlockDir, const std::string& devDir) {
  const std::string disk = FirstDiskName(ListBlockDevices(sysBlockDir));
  if (disk.empty()) {
    return {};
  }
  // Non-blocking, so a drive without a medium cannot hold the start-up.
  const int fd = ::open((devDir + "/" + disk).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return {};
  }
  IdentifyData identify{};
  static_assert(sizeof(hd_driveid) == sizeof(IdentifyData));
  const int result = ::ioctl(fd, HDIO_GET_IDENTITY, identify.data());
  ::close(fd);
  if (result != 0) {
    return {};
  }
  RestoreDeviceTextOrder(identify);
  return SerialFromIdentify(identify);
}

}  // namespace mv

#include "integrations/disk_serial.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

namespace mv {
namespace {

constexpr std::size_t kSerialOffset = 20;  // IDENTIFY word 10
constexpr std::size_t kSerialBytes = 20;   // words 10 to 19

// Sort key of a disk name: its kind's rank, then its numbering within the kind.
using DiskKey = std::tuple<int, unsigned long, unsigned long, std::string>;

std::optional<unsigned long> ParseNumber(std::string_view text) {
  unsigned long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

bool AllLowerLetters(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::optional<DiskKey> KeyOf(const std::string& name) {
  // Lettered kinds count sda..sdz, sdaa..: shorter names come first.
  static constexpr std::array<std::pair<int, std::string_view>, 4> kLettered = {
      {{0, "sd"}, {1, "hd"}, {3, "vd"}, {4, "xvd"}}};
  for (const auto& [rank, prefix] : kLettered) {
    if (name.starts_with(prefix) && AllLowerLetters(std::string_view(name).substr(prefix.size()))) {
      return DiskKey{rank, name.size(), 0, name};
    }
  }
  const std::string_view view(name);
  if (view.starts_with("nvme")) {
    const std::string_view rest = view.substr(4);
    const std::size_t n = rest.find('n');
    if (n != std::string_view::npos) {
      const auto controller = ParseNumber(rest.substr(0, n));
      const auto space = ParseNumber(rest.substr(n + 1));
      if (controller && space) {
        return DiskKey{2, *controller, *space, name};
      }
    }
  }
  if (view.starts_with("mmcblk")) {
    if (const auto number = ParseNumber(view.substr(6))) {
      return DiskKey{5, *number, 0, name};
    }
  }
  return std::nullopt;
}

}  // namespace

std::string SerialFromIdentify(const IdentifyData& identify) {
  // The serial's characters come in pairs with the first one in each word's high byte; one
  // byte more holds the terminator, so a full field gives 20 characters.
  std::array<char, kSerialBytes + 1> text{};
  for (std::size_t i = 0; i < kSerialBytes; i += 2) {
    text[i] = static_cast<char>(identify[kSerialOffset + i + 1]);
    text[i + 1] = static_cast<char>(identify[kSerialOffset + i]);
  }
  std::string serial(text.data());
  std::erase(serial, ' ');
  return serial;
}

std::string FirstDiskName(const std::vector<std::string>& blockDevices) {
  std::optional<DiskKey> best;
  for (const std::string& name : blockDevices) {
    const auto key = KeyOf(name);
    if (key && (!best || *key < *best)) {
      best = key;
    }
  }
  return best ? std::get<3>(*best) : std::string();
}

}  // namespace mv

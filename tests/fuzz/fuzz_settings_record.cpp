#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/settings_record.h"

// Any bytes decode without harm, and a decoded record survives writing and reading back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<mv::TSettingsRecord> record = mv::DecodeSettingsRecord(bytes);
  if (record && mv::DecodeSettingsRecord(mv::EncodeSettingsRecord(*record)) != record) std::abort();
  return 0;
}

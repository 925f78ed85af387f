#include "app/config.h"

#include <charconv>

#include "catalogue/file_io.h"
#include "lang/profile.h"

namespace mv {
namespace {

template <typename T>
void ParseNumber(const std::optional<std::string>& text, T& out) {
  if (!text) return;
  T value{};
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec == std::errc() && end == text->data() + text->size()) out = value;
}

}  // namespace

Config LoadConfig(const std::string& path) {
  Config config;
  std::string bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const FileError&) {
    return config;
  }
  ProfileSection section(ProfileBytesToText(bytes), "Melodivanta");
  if (auto host = section.Value("ServiceHost"); host && !host->empty()) config.serviceHost = *host;
  if (auto host = section.Value("ShareHost"); host && !host->empty()) config.shareHost = *host;
  ParseNumber(section.Value("ScrambleStartKey"), config.scrambleStartKey);
  ParseNumber(section.Value("ScrambleMultiplier"), config.scrambleMultiplier);
  ParseNumber(section.Value("ScrambleAddend"), config.scrambleAddend);
  ParseNumber(section.Value("AudioDevice"), config.audioDevice);
  return config;
}

}  // namespace mv

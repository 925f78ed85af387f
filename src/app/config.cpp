#include "app/config.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "base/text_trim.h"
#include "lang/profile.h"
#include "lang/text_util.h"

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
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ProfileSection section(ProfileBytesToText(bytes), "Melodivanta");
  if (auto host = section.Value("ServiceHost"); host && !host->empty()) {
    config.serviceHost = *host;
    config.catalogueSource = CatalogueSource::kService;
  }
  if (auto source = section.Value("CatalogueSource")) {
    if (EqualsIgnoringAsciiCase(*source, "directory")) {
      config.catalogueSource = CatalogueSource::kDirectory;
    } else if (EqualsIgnoringAsciiCase(*source, "service")) {
      config.catalogueSource = CatalogueSource::kService;
    }
  }
  if (auto country = section.Value("DirectoryCountry")) {
    config.directory.country = AsciiToUpper(Trim(*country));
  }
  if (auto host = section.Value("DirectoryHost"); host && !host->empty()) {
    config.directory.host = *host;
  }
  if (auto servers = section.Value("DirectoryServers")) {
    config.directory.servers = SplitServerList(*servers);
  }
  if (auto host = section.Value("ShareHost"); host && !host->empty()) config.shareHost = *host;
  ParseNumber(section.Value("ScrambleStartKey"), config.scrambleStartKey);
  ParseNumber(section.Value("ScrambleMultiplier"), config.scrambleMultiplier);
  ParseNumber(section.Value("ScrambleAddend"), config.scrambleAddend);
  ParseNumber(section.Value("AudioDevice"), config.audioDevice);
  return config;
}

}  // namespace mv

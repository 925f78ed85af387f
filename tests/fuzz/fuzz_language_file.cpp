#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lang/language_file.h"
#include "lang/profile.h"

// A language file's bytes, read as the texts of a language and as the configuration's section;
// the volume stored into them must be what the configuration's reader then finds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mv::LanguageTexts texts = mv::ReadLanguageTexts(bytes);
  (void)texts;
  mv::ProfileSection section(mv::ProfileBytesToText(bytes), "Melodivanta");
  (void)section.Value("ServiceHost");
  std::string stored = mv::WithProfileValue(bytes, "Melodivanta", "Volume", "40");
  if (mv::ProfileSection(mv::ProfileBytesToText(stored), "Melodivanta").Value("Volume") != "40") {
    std::abort();
  }
  return 0;
}

#include <cstdint>
#include <string_view>

#include "lang/language_file.h"
#include "lang/profile.h"

// A language file's bytes, read as the texts of a language and as the configuration's section.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mv::LanguageTexts texts = mv::ReadLanguageTexts(bytes);
  (void)texts;
  mv::ProfileSection section(mv::ProfileBytesToText(bytes), "Melodivanta");
  (void)section.Value("ServiceHost");
  return 0;
}

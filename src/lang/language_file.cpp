#include "lang/language_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "lang/profile.h"
#include "lang/text_util.h"

namespace mv {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSection = "LangOptions";
constexpr std::string_view kAboutDescriptionKey = "036";

bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// How the language list shows a file of the language folder; nullopt for a file it leaves out.
std::optional<std::string> ListedName(const fs::directory_entry& entry) {
  std::string fileName = entry.path().filename().string();
  if (AsciiToLower(fileName).find(".lng") == std::string::npos) return std::nullopt;
  std::error_code ec;
  if (entry.is_directory(ec)) return std::nullopt;
  return ReplaceAll(ReplaceAll(fileName, ".lng", ""), ".LNG", "");
}

// The first folder's file for the language: <name>.lng, else the file the list shows under the
// name (Deutsch.LNG for Deutsch); the empty text when no folder holds one.
std::string FindLanguageFile(std::string_view name, const std::vector<std::string>& dirs) {
  if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    return {};
  }
  for (const std::string& dir : dirs) {
    std::string path = dir + "/" + std::string(name) + ".lng";
    if (IsFile(path)) return path;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      if (ListedName(*it) == name && IsFile(it->path().string())) return it->path().string();
    }
  }
  return {};
}

// No language file comes near this; a larger file is no language file.
constexpr std::uintmax_t kLanguageFileLimit = 1 << 20;

// A language file that cannot be read, or is too large, gives every key its built-in text, as a
// missing one does.
std::string ReadFileOrNothing(const std::string& path) {
  std::error_code ec;
  if (!IsFile(path) || fs::file_size(path, ec) > kLanguageFileLimit || ec) return {};
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return in.bad() ? std::string() : bytes;
}

}  // namespace

LanguageTexts ReadLanguageTexts(std::string_view fileBytes) {
  ProfileSection section(ProfileBytesToText(fileBytes), kSection);
  LanguageTexts texts;
  for (std::string_view key : LanguageTexts::Keys()) {
    if (std::optional<std::string> value = section.Value(key)) texts.SetText(key, *value);
  }
  texts.SetText(kAboutDescriptionKey, ReplaceAll(texts.Text(kAboutDescriptionKey), ". ", "\r\n"));
  return texts;
}

LoadedLanguage ReadLanguageFile(std::string_view name,
                                const std::vector<std::string>& languageDirs) {
  LoadedLanguage loaded;
  loaded.languageName = name.empty() || name == "Turkish" ? "Türkçe" : std::string(name);
  loaded.path = FindLanguageFile(loaded.languageName, languageDirs);
  if (loaded.path.empty()) {
    loaded.languageName = "English";
    loaded.path = FindLanguageFile(loaded.languageName, languageDirs);
    if (loaded.path.empty() && !languageDirs.empty()) {
      loaded.path = languageDirs.front() + "/English.lng";
    }
  }
  loaded.texts = ReadLanguageTexts(ReadFileOrNothing(loaded.path));
  return loaded;
}

void ListLanguageFiles(const std::string& searchDir, std::vector<std::string>& list) {
  std::error_code ec;
  fs::directory_iterator it(searchDir, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (std::optional<std::string> listed = ListedName(*it)) list.push_back(*listed);
  }
}

}  // namespace mv

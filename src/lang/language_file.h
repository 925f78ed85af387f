#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lang/language_texts.h"

namespace mv {

// What loading a language gives: the texts and the language name that is now in use.
struct LoadedLanguage {
  LanguageTexts texts;
  std::string languageName;
  std::string path;  // the file that was read; it may not exist (then every text is built in)
};

// The texts of a language file's bytes: the keys of section "LangOptions" (a missing key keeps its
// built-in text, a key with an empty value gives an empty text), with text 036 changed so that
// every full stop followed by a blank becomes a line break (CR LF).
LanguageTexts ReadLanguageTexts(std::string_view fileBytes);

// Loads a language by name from the language folders, searched in order:
// - the name "Turkish" (exact case) or the empty name becomes "Türkçe";
// - the file is <folder>/<name>.lng, or else the file ListLanguageFiles lists as the name (such
//   as Deutsch.LNG for Deutsch), in the first folder that holds one; when none does, the name
//   becomes "English" and its file is used whether or not it exists;
// - a name holding "/" or a zero byte is never looked up (it could leave the folder) and falls
//   back to English in the same way;
// - a file that cannot be read gives the built-in texts, as a missing one does.
LoadedLanguage ReadLanguageFile(std::string_view name,
                                const std::vector<std::string>& languageDirs);

// Appends to `list` the name of every entry of `searchDir` whose name contains ".lng" in any
// case and that is not a folder, with every ".lng" and then every ".LNG" removed (exact case), in
// the order the folder gives them. Nothing is sorted and the list is not cleared; a missing or
// unreadable folder appends nothing.
void ListLanguageFiles(const std::string& searchDir, std::vector<std::string>& list);

}  // namespace mv

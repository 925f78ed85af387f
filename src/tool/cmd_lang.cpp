/*
 * Loads one language by name, from --dir alone or else from the program's language folders, and
 * prints its name and the text of each known key as indented JSON.
 */
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/program_paths.h"
#include "lang/language_file.h"
#include "tool/tool.h"

namespace mv::tool {

int RunLang(Context& ctx) {
  Args args(ctx.words, {"dir"});
  if (!args.error().empty()) throw UsageError{args.error()};
  if (args.positional().size() != 1) throw UsageError{"expected one language NAME"};
  std::optional<std::string> dir = args.value("dir");
  std::vector<std::string> dirs =
      dir ? std::vector<std::string>{*dir} : CurrentProgramPaths().LanguageDirs();
  LoadedLanguage loaded = ReadLanguageFile(args.positional().front(), dirs);
  nlohmann::ordered_json json = {{"LanguageName", loaded.languageName}};
  // Goes through the program's own keys, not the file's, so the output has the same keys in the
  // same order for each language.
  for (std::string_view key : LanguageTexts::Keys()) {
    json[std::string(key)] = loaded.texts.Text(key);
  }
  ctx.out << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  return 0;
}

}  // namespace mv::tool

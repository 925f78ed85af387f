/*
 * Starts the command-line tool and hands control to one subcommand. It takes --config and the help
 * options out of the command line wherever they stand; the first remaining word selects an entry
 * of kSubcommands and the rest go to its handler in a Context. The handler's return value becomes
 * the exit code, and exceptions it throws become a message and exit 1.
 */
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/program_paths.h"
#include "base/file_io.h"
#include "base/malloc_arenas.h"
#include "tool/tool.h"

namespace {

struct Subcommand {
  // Compared whole with the first word; `usage` repeats it because the help and error texts print
  // `usage` alone.
  const char* name;
  const char* usage;
  int (*run)(mv::tool::Context&);
};

// Lookup, help and usage errors all read this table, so a new subcommand needs just an entry here
// and its handler.
const Subcommand kSubcommands[] = {
    {"stations",
     "stations dump FILE [--favourites] [--plain] | count FILE | build INPUT -o FILE "
     "[--favourites] | import FILE.json -o FILE [--country CC] | search FILE TEXT",
     mv::tool::RunStations},
    {"scramble", "scramble TEXT", mv::tool::RunScramble},
    {"unscramble", "unscramble HEX", mv::tool::RunUnscramble},
    {"settings", "settings dump FILE | write INPUT -o FILE", mv::tool::RunSettings},
    {"playlist", "playlist FILE [--name NAME] [--url URL]", mv::tool::RunPlaylist},
    {"lang", "lang NAME [--dir DIR]", mv::tool::RunLang},
    {"engine", "engine URL [--seconds N] [--device -1|0] [--volume V]", mv::tool::RunEngine},
    {"play", "play URL [--seconds N] [--device -1|0] [--name NAME]", mv::tool::RunPlay},
    {"favourites", "favourites export FILE.m3u|FILE.pls | import FILE... [--file FAVOURITES]",
     mv::tool::RunFavourites},
    {"record", "record URL [--seconds N] [-o DIR] [--name STATION]", mv::tool::RunRecord},
    {"streamtitle", "streamtitle TEXT", mv::tool::RunStreamTitle},
    {"messenger",
     "messenger --station S --song T --address A [--publish 0|1] [--playing 0|1] "
     "[--frequency F] [--city C] [--area R] [--hex]",
     mv::tool::RunMessenger},
};

void PrintHelp(std::ostream& out) {
  out << "Usage: melodivanta-tool [--config FILE] SUBCOMMAND ...\n\nSubcommands:\n";
  for (const Subcommand& sub : kSubcommands) out << "  " << sub.usage << "\n";
  out << "\nEvery subcommand takes --config FILE to use another configuration file.\n";
}

}  // namespace

int main(int argc, char** argv) {
  mv::ShareMallocArenas();
  mv::IgnoreFileSizeSignal();
  std::vector<std::string> words;
  std::string configPath;
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--config") == 0) {
      if (i + 1 >= argc) {
        std::cerr << "melodivanta-tool: option --config needs a value\n";
        return 1;
      }
      // Takes the next word whatever it is, even --help. When the option is repeated, the last
      // value wins.
      configPath = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      help = true;
    } else {
      // Other options pass through in order, for the subcommand to judge.
      words.emplace_back(argv[i]);
    }
  }
  if (help || words.empty()) {
    // Requested help is a result, on standard output with exit 0; a missing subcommand is an
    // error, on standard error with exit 1.
    PrintHelp(help ? std::cout : std::cerr);
    return help ? 0 : 1;
  }
  // An empty value given to --config also falls back to the default path.
  if (configPath.empty()) configPath = mv::CurrentProgramPaths().ConfigFile();

  for (const Subcommand& sub : kSubcommands) {
    if (words.front() != sub.name) continue;
    // Skipping the first word is valid because an empty list has already returned. The
    // configuration is loaded only once the subcommand is known.
    mv::tool::Context ctx{std::vector<std::string>(words.begin() + 1, words.end()),
                          mv::LoadConfig(configPath), std::cout, std::cerr};
    try {
      // UsageError does not derive from std::exception, so it needs its own handler, which can add
      // the usage line.
      return sub.run(ctx);
    } catch (const mv::tool::UsageError& e) {
      std::cerr << "melodivanta-tool: " << e.message << "\nUsage: melodivanta-tool " << sub.usage
                << "\n";
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
    }
    return 1;
  }
  std::cerr << "melodivanta-tool: unknown subcommand \"" << words.front() << "\"\n";
  PrintHelp(std::cerr);
  return 1;
}

#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/config.h"

namespace mv::tool {

// The command line of one subcommand: positional words and --name [value] options.
class Args {
 public:
  // `valueOptions` lists the options that take a value, `flagOptions` those that do not; any
  // other --option is an error.
  Args(std::vector<std::string> words, const std::vector<std::string>& valueOptions,
       const std::vector<std::string>& flagOptions = {});

  const std::vector<std::string>& positional() const { return m_positional; }
  bool flag(const std::string& name) const;
  std::optional<std::string> value(const std::string& name) const;
  // The first unknown option or a value option without its value, for the error message.
  const std::string& error() const { return m_error; }

 private:
  std::vector<std::string> m_positional;
  std::vector<std::string> m_flags;
  std::vector<std::pair<std::string, std::string>> m_values;
  std::string m_error;
};

// The number an option gives, or `fallback` without the option. Throws UsageError when the
// value is not a number.
double NumberOption(const Args& args, const std::string& name, double fallback);

// What every subcommand gets: its words after the subcommand's name, the configuration
// (melodivanta.ini of the data folder, or --config FILE) and the output streams.
struct Context {
  std::vector<std::string> words;
  Config config;
  std::ostream& out;
  std::ostream& err;
};

// A usage error: printed with the subcommand's usage, exit 1.
struct UsageError {
  std::string message;
};

int RunStations(Context& ctx);
int RunScramble(Context& ctx);
int RunUnscramble(Context& ctx);
int RunSettings(Context& ctx);
int RunPlaylist(Context& ctx);
int RunLang(Context& ctx);
int RunEngine(Context& ctx);
int RunPlay(Context& ctx);
int RunStreamTitle(Context& ctx);
int RunMessenger(Context& ctx);
int RunRecord(Context& ctx);
int RunFavourites(Context& ctx);

}  // namespace mv::tool

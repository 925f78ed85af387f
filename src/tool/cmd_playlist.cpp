/*
 * Reads one playlist file the way the program's command line does and prints the resulting name
 * and address as indented JSON.
 */
#include <nlohmann/json.hpp>
#include <ostream>

#include "playback/playlist.h"
#include "tool/tool.h"

namespace mv::tool {

int RunPlaylist(Context& ctx) {
  Args args(ctx.words, {"name", "url"});
  if (!args.error().empty()) throw UsageError{args.error()};
  if (args.positional().size() != 1) throw UsageError{"expected one playlist FILE"};
  std::string name = args.value("name").value_or("");
  std::string url = args.value("url").value_or("");
  // The values of --name and --url go in as the starting values, and the same two variables are
  // printed afterwards.
  ReadCommandLinePlaylist(args.positional().front(), name, url);
  nlohmann::ordered_json json = {{"name", name}, {"url", url}};
  ctx.out << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  return 0;
}

}  // namespace mv::tool

// The favourites out and in: M3U and PLS written, M3U, PLS, ASX and the directory's JSON read.

#include <ostream>

#include "app/program_paths.h"
#include "base/curl_transfer.h"
#include "base/file_io.h"
#include "catalogue/station_file.h"
#include "playback/favourites_exchange.h"
#include "tool/codec.h"
#include "tool/tool.h"

namespace mv::tool {
namespace {

// The format follows from the file's name alone; an unknown ending is a usage error, not a guess
// from the content.
StationListFormat FormatOf(const std::string& file) {
  std::optional<StationListFormat> format = StationListFormatOf(file);
  if (!format) throw UsageError{file + ": the name must end in .m3u, .m3u8, .pls, .asx or .json"};
  return *format;
}

}  // namespace

int RunFavourites(Context& ctx) {
  Args args(ctx.words, {"file"});
  if (!args.error().empty()) throw UsageError{args.error()};
  const auto& words = args.positional();
  if (words.size() < 2 || (words[0] != "export" && words[0] != "import")) {
    throw UsageError{"export FILE or import FILE... is needed"};
  }
  std::string path = args.value("file").value_or(CurrentProgramPaths().FavouritesFile());
  auto favourites = MakeFavouritesTable();
  // A missing file is no error: the new table is just opened, so that a first import has something
  // to add to.
  if (FileExists(path)) {
    LoadStationFile(*favourites, path);
  } else {
    favourites->open();
  }
  ScrambleKeys keys = ScrambleKeysOf(ctx.config);

  if (words[0] == "export") {
    // The word "export" and one file name, checked before anything is written.
    if (words.size() != 2) throw UsageError{"export writes one file"};
    StationListFormat format = FormatOf(words[1]);
    // FormatOf also accepts .asx and .json, which this command can only read.
    if (format != StationListFormat::M3u && format != StationListFormat::Pls) {
      throw UsageError{"export writes .m3u or .pls"};
    }
    WriteFileAtomically(words[1], ExportFavourites(*favourites, keys, format));
    return 0;
  }
  int status = 0;
  // Word 0 is "import" itself, so the files start at 1. They all go into the same table.
  for (std::size_t i = 1; i < words.size(); ++i) {
    // A directory dump as large as the update takes from a server.
    MappedFile file(words[i], FetchLimits{}.maxBytes);
    auto stations = ReadStationList(FormatOf(words[i]), file.bytes());
    // A file that is no station list makes the exit status 1, but the files after it are still
    // imported.
    if (!stations) {
      ctx.err << "melodivanta-tool: " << words[i] << ": not a JSON array of stations\n";
      status = 1;
      continue;
    }
    // The counts are those of this file, not a running total.
    ImportCounts counts = ImportIntoFavourites(*favourites, *stations, keys, path);
    ctx.out << words[i] << ": " << counts.added << " added, " << counts.alreadyThere
            << " already there, " << counts.unusable << " unusable\n";
  }
  return status;
}

}  // namespace mv::tool

/*
 * Turns a status report into changes of the window's lines, the application title and the
 * published now-playing text. The report's code picks the lines, and its data is converted to
 * UTF-8 before it is shown. ReportedNames carries the server's station name and the song title
 * from one report to the next, so reports must come in the order they were sent. Bit rates and
 * server status texts change nothing here.
 */
#include "playback/status_handling.h"

#include "lang/cp1254.h"
#include "lang/utf8.h"
#include "playback/stream_text.h"

namespace mv {
namespace {

constexpr std::size_t kSongTitleLength = 58;

std::string TitleOf(const std::string& station, const std::string& song) {
  return station + "-" + song;
}

}  // namespace

std::string ShownSongTitle(std::string_view streamText) {
  // Converted first, so that the cut counts characters of the final text, and trimmed last,
  // because the cut may itself leave a blank at the end. A title of blanks alone becomes empty.
  return TrimTrailingBlanks(Utf8Left(OutsideTextToUtf8(streamText), kSongTitleLength));
}

std::string BufferingLine(const std::string& format, std::uint32_t percent) {
  std::string line;
  bool numbered = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // At the last character the pair is one character long and matches neither case, so a lone "%"
    // at the end is copied. With 40 percent, "%d%% %d" becomes "40% %d": the second "%d" stays as
    // it is.
    std::string_view pair = std::string_view(format).substr(i, 2);
    if (pair == "%%") {
      line += '%';
      ++i;
    } else if (pair == "%d" && !numbered) {
      line += std::to_string(percent);
      numbered = true;
      ++i;
    } else {
      line += format[i];
    }
  }
  return line;
}

void HandleStatusReport(const StatusReport& report, const ReportInputs& inputs,
                        ReportedNames& names, PlaybackLines& lines) {
  const std::string text = report.Text() ? OutsideTextToUtf8(*report.Text()) : std::string();
  switch (report.code) {
    case kStatusPreparing:
      // A new opening: no server has named this station yet.
      names.ServerStationName.clear();
      lines.SetSongLine(inputs.nowPlayingText);
      lines.SetStationLine(inputs.texts.ConnectingText(), false);
      lines.PublishNowPlaying(inputs.station.StationName, inputs.nowPlayingText);
      lines.SetApplicationTitle(TitleOf(inputs.station.StationName, inputs.nowPlayingText));
      break;
    case kStatusFailed:
      lines.SetStationLine(inputs.texts.NoServiceText(), false);
      break;
    case kStatusBuffering:
      lines.SetStationLine(BufferingLine(inputs.texts.BufferingFormat(), report.Number()), true);
      break;
    case kStatusServerName:
      // The first name that is not blank wins until the next opening. The application title keeps
      // the catalogue's station name.
      if (names.ServerStationName.empty()) {
        names.ServerStationName = text;
      }
      names.ServerStationName = TrimTrailingBlanks(names.ServerStationName);
      lines.SetStationLine(names.ServerStationName, false);
      lines.SetApplicationTitle(TitleOf(inputs.station.StationName, inputs.nowPlayingText));
      break;
    case kStatusTitleAlias:
    case kStatusTitle:
      names.SongTitle = ShownSongTitle(report.Text() ? *report.Text() : std::string());
      // An empty title clears the kept one but leaves the lines showing the previous song.
      if (!names.SongTitle.empty()) {
        lines.SetSongLine(names.SongTitle);
        lines.PublishNowPlaying(inputs.station.StationName, names.SongTitle);
        lines.SetApplicationTitle(TitleOf(inputs.station.StationName, names.SongTitle));
      }
      break;
    default:
      break;
  }
}

}  // namespace mv

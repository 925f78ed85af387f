#pragma once

#include <string>
#include <string_view>

#include "catalogue/current_station.h"
#include "lang/language_texts.h"
#include "playback/status_report.h"

namespace mv {

// Where the window shows playback. Called on the window's thread.
class PlaybackLines {
 public:
  virtual ~PlaybackLines() = default;
  // The station line; `now` repaints it at once.
  virtual void SetStationLine(const std::string& text, bool now) = 0;
  virtual void SetSongLine(const std::string& text) = 0;
  virtual void SetApplicationTitle(const std::string& text) = 0;
  // The messenger's now-playing line, with the station's web address, publishing.
  virtual void PublishNowPlaying(const std::string& station, const std::string& song) = 0;
};

// What the reports keep between them. UTF-8.
struct ReportedNames {
  // The first station name a server announced; cleared when an opening begins.
  std::string ServerStationName;
  // The last song title, at most 58 characters.
  std::string SongTitle;
};

// What the handling of a report reads.
struct ReportInputs {
  const CurrentStation& station;
  const std::string& nowPlayingText;
  const LanguageTexts& texts;
};

// The window's handling of a status report, by its code. Texts from the stream are taken as
// UTF-8 when they are, else as code page 1254.
void HandleStatusReport(const StatusReport& report, const ReportInputs& inputs,
                        ReportedNames& names, PlaybackLines& lines);

// A song title from the stream as the song line shows it: UTF-8 (else code page 1254), at most
// 58 characters, without trailing blanks; empty when it names no song.
std::string ShownSongTitle(std::string_view streamText);

// A buffering line from a language's format: the first "%d" takes the percentage, "%%" is "%".
std::string BufferingLine(const std::string& format, std::uint32_t percent);

}  // namespace mv

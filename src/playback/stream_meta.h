#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "playback/audio_library.h"
#include "playback/opening_reports.h"

namespace mv {

// Takes each song title of the current opening on the stream's sync thread, as the song line
// will show it (ShownSongTitle), before the player hears of it: the recorder cuts its files at
// the stream's pace, however busy the player's thread is.
using TitleTap = std::function<void(const std::string& title)>;

// How many of a stream's own bytes (ICY metadata cut out) its download callback has seen.
using DownloadCount = std::shared_ptr<std::atomic<std::uint64_t>>;

// One opened stream as its handlers see it: the audio library, the player's reports, the
// opening it belongs to, whether it carries WMA header tags, who else takes its titles and how
// much of it came in. Every report of the handlers is posted under that opening, so a
// superseded stream reaches nothing.
struct StreamContext {
  AudioLibrary* audio = nullptr;
  std::shared_ptr<OpeningReports> reports;
  Opening opening = 0;
  AudioHandle handle = 0;
  bool isWma = false;
  TitleTap titleTap;        // may be empty
  DownloadCount downloaded;  // may be null

  // Posts a report to the player; false when it was dropped.
  bool Post(OpeningReport report) const;
  // Hands a title of the stream to the tap, then posts it with the bytes that came before it.
  bool PostTitle(const std::string& title) const;
};

// The stream's bit rate in kbit/s: from the "icy-br" (or HTTP "ice-bitrate") line, else the
// rate the decoder found, else from the decoded byte rate.
std::int32_t StreamBitRate(AudioLibrary& audio, AudioHandle handle);
// "ogg", "mp3", "wma", "aac", "mp4", or empty for another or an unreadable type.
std::string StreamFormatName(AudioLibrary& audio, AudioHandle handle);

// The song title of the stream now (codes 0 or 7).
void StreamMetaHandler(const std::shared_ptr<const StreamContext>& stream);
// The WMA stream moved to another item: its title and author, or artist (codes 3 and 4).
void WmaChangeHandler(const std::shared_ptr<const StreamContext>& stream);
// The download callback: the server's status text goes to the player as code 8, and the
// stream's bytes are counted in `downloaded` (may be null).
DownloadProc DownloadStatusHandler(std::shared_ptr<OpeningReports> reports, Opening opening,
                                   DownloadCount downloaded);

// The tags at the end of an opening: station name and bit rate reports, the info line, the
// handlers of later events and the title current at the start. False when the opening was
// superseded meanwhile.
bool ScanTagsAtOpening(const std::shared_ptr<const StreamContext>& stream);

}  // namespace mv

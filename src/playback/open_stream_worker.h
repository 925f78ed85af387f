#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "playback/audio_library.h"
#include "playback/opening_reports.h"
#include "playback/stream_meta.h"

namespace mv {

// The flags every station stream is created with.
inline constexpr std::uint32_t kOpeningFlags =
    BASS_STREAM_BLOCK | BASS_STREAM_STATUS | BASS_STREAM_AUTOFREE;

// What one opening works with.
struct OpeningSetup {
  AudioLibrary* audio = nullptr;
  std::shared_ptr<OpeningReports> reports;
  Opening opening = 0;
  // The pause between two passes of the buffering loop.
  std::chrono::milliseconds bufferingPause{10};
  // When set, wraps the stream's download callback (the recorder takes the stream's bytes).
  std::function<DownloadProc(DownloadProc)> wrapDownload;
  // When set, takes the stream's titles on its sync thread (the recorder cuts its files there).
  TitleTap titleTap;
  // Counts the stream's bytes, for its titles' places.
  DownloadCount downloaded;
};

// Opens `address`, which the player already made the opened one after freeing the old stream:
// reports the preparation, creates the stream and hands it over, reports the buffer fill until
// it passes three quarters, reads the tags and reports the stream ready to play. Runs on a
// thread of its own and never waits for the player: every report is posted under its opening,
// and once that is superseded the worker ends (a stream it handed over is freed by the reports).
void OpenStreamWorker(const OpeningSetup& setup, const std::string& address);

// Whether an address names a Flash movie or an RTMP stream, exact case.
bool IsFlashAddress(const std::string& address);

}  // namespace mv

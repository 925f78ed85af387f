#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "playback/audio_library.h"
#include "playback/playback_window.h"
#include "playback/stream_meta.h"
#include "playback/window_bridge.h"

namespace mv {

// The flags every station stream is created with.
inline constexpr std::uint32_t kOpeningFlags =
    BASS_STREAM_BLOCK | BASS_STREAM_STATUS | BASS_STREAM_AUTOFREE;

// What one opening works with.
struct OpeningSetup {
  AudioLibrary* audio = nullptr;
  PlaybackWindow* window = nullptr;
  std::shared_ptr<WindowBridge> bridge;
  Opening opening = 0;
  // The pause between two passes of the buffering loop.
  std::chrono::milliseconds bufferingPause{10};
  // When set, wraps the stream's download callback (the recorder takes the stream's bytes).
  std::function<DownloadProc(DownloadProc)> wrapDownload;
  // When set, takes the stream's titles on its sync thread (the recorder cuts its files there).
  TitleTap titleTap;
};

// Opens `address` and plays it: frees the old stream, creates the new one, reports the buffer
// fill until it passes three quarters, reads the tags, saves the settings and starts playback.
// Runs on a thread of its own; every step that touches the window goes through the bridge, and
// once the opening is superseded the worker ends without touching the window or a newer stream
// (a stream it created and could not hand over is freed).
void OpenStreamWorker(const OpeningSetup& setup, const std::string& address);

// Whether an address names a Flash movie or an RTMP stream, exact case.
bool IsFlashAddress(const std::string& address);

}  // namespace mv

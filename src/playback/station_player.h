#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "playback/audio_library.h"
#include "playback/playback_window.h"
#include "playback/stream_meta.h"
#include "playback/window_bridge.h"

namespace mv {

// Starts the opening workers of one window and keeps their bridge. Made, used and destroyed on
// the window's thread. Workers run on their own; nothing waits for them except the destructor,
// which runs once the audio library was freed (so none of them is still connecting) and the
// bridge was closed (so none of them waits for the window).
class StationPlayer {
 public:
  // `wake` and `closing` as for WindowBridge.
  StationPlayer(AudioLibrary& audio, PlaybackWindow& window, std::function<void()> wake,
                std::function<bool()> closing);
  ~StationPlayer();
  StationPlayer(const StationPlayer&) = delete;
  StationPlayer& operator=(const StationPlayer&) = delete;

  // Plays a chosen station's address. A Flash movie or RTMP address (exact case) goes to the
  // window's Flash player; any other holds the output, frees the current stream, opens the
  // address on a new worker and lets the output run again. Either way older openings stop.
  void Choose(const std::string& address);
  // Holds the output if the current stream plays, forgets the opening in progress and frees
  // the stream.
  void StopAndFree();
  // A new opening of `address` on a worker of its own; every older opening is superseded.
  void Open(const std::string& address);
  // Forgets the opening in progress, so its worker and its stream's handlers no longer act.
  void ForgetOpening() { m_bridge->Forget(); }
  // The window closes: every later call of a worker or handler is dropped.
  void Close() { m_bridge->Close(); }

  WindowBridge& Bridge() { return *m_bridge; }
  const std::shared_ptr<WindowBridge>& SharedBridge() const { return m_bridge; }
  std::size_t RunningWorkers();
  void SetBufferingPause(std::chrono::milliseconds pause) { m_bufferingPause = pause; }
  // Every later opening hands its stream's download callback through `wrap`.
  void SetDownloadWrap(std::function<DownloadProc(DownloadProc)> wrap) {
    m_wrapDownload = std::move(wrap);
  }
  // Every later opening hands its stream's titles to `tap` on the stream's sync thread.
  void SetTitleTap(TitleTap tap) { m_titleTap = std::move(tap); }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  void JoinEnded();

  AudioLibrary& m_audio;
  PlaybackWindow& m_window;
  std::shared_ptr<WindowBridge> m_bridge;
  std::chrono::milliseconds m_bufferingPause{10};
  std::function<DownloadProc(DownloadProc)> m_wrapDownload;
  TitleTap m_titleTap;
  std::list<Worker> m_workers;
};

}  // namespace mv

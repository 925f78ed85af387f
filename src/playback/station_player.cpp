/*
 * Opens streams on worker threads, so that connecting does not hold up the window's thread, and
 * abandons older openings instead of waiting for them. Each opening takes a number from the
 * bridge; once a newer number is taken or the opening is forgotten, calls under the old one are
 * dropped. An ended worker stays in the list until a later opening, a count of the workers or the
 * destructor joins it.
 */
#include "playback/station_player.h"

#include "playback/open_stream_worker.h"

namespace mv {

StationPlayer::StationPlayer(AudioLibrary& audio, PlaybackWindow& window,
                             std::function<void()> wake, std::function<bool()> closing)
    : m_audio(audio),
      m_window(window),
      m_bridge(std::make_shared<WindowBridge>(std::move(wake), std::move(closing))) {}

StationPlayer::~StationPlayer() {
  m_bridge->Close();
  for (Worker& worker : m_workers) {
    worker.thread.join();
  }
}

void StationPlayer::Choose(const std::string& address) {
  if (IsFlashAddress(address)) {
    // No worker gets this number; taking it is enough to supersede the opening in progress.
    m_bridge->Begin();
    m_audio.StreamCancelCreate();
    m_window.OpenFlash(address);
    return;
  }
  StopAndFree();
  Open(address);
  // The new stream is heard once its worker plays it.
  m_audio.Start();
}

void StationPlayer::StopAndFree() {
  AudioHandle& current = m_window.CurrentStream();
  if (m_audio.ChannelIsActive(current) == BASS_ACTIVE_PLAYING) {
    m_audio.Stop();
  }
  // Forgotten before the cancel, so that what the interrupted worker still reports is dropped.
  ForgetOpening();
  // An older opening still connecting ends now, its connection closed.
  m_audio.StreamCancelCreate();
  m_audio.StreamFree(current);
  current = 0;
}

void StationPlayer::Open(const std::string& address) {
  JoinEnded();
  OpeningSetup setup{&m_audio,         &m_window,      m_bridge,  m_bridge->Begin(),
                     m_bufferingPause, m_wrapDownload, m_titleTap};
  auto ended = std::make_shared<std::atomic<bool>>(false);
  // The worker holds its own copy of the setup, so a later change of pause, wrap or tap reaches
  // later openings only.
  m_workers.push_back({std::thread([setup, address, ended] {
                         OpenStreamWorker(setup, address);
                         *ended = true;
                       }),
                       ended});
}

std::size_t StationPlayer::RunningWorkers() {
  JoinEnded();
  return m_workers.size();
}

void StationPlayer::JoinEnded() {
  for (auto it = m_workers.begin(); it != m_workers.end();) {
    if (*it->ended) {
      // The flag is set as the thread's last act, so this join hardly waits.
      it->thread.join();
      it = m_workers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace mv

#include "playback/open_stream_worker.h"

#include <thread>

#include "base/log.h"
#include "lang/text_util.h"
#include "playback/stream_meta.h"

namespace mv {
namespace {

class Opener {
 public:
  explicit Opener(const OpeningSetup& setup)
      : m_setup(setup), m_audio(*setup.audio), m_window(*setup.window) {}

  void Run(const std::string& address) {
    if (!OnWindow([&] { m_window.SetLevelTick(false); })) {
      return;
    }
    if (AsciiToLower(address).find(".swf") != std::string::npos) {
      OnWindow([&] { m_window.OpenFlash(address); });
      return;
    }
    if (!OnWindow([&] {
          m_window.SetOpenedAddress(address);
          FreeCurrentStream();
        }) ||
        !Send({kStatusPreparing, std::uint32_t{0}}) ||
        !m_setup.bridge->IsCurrent(m_setup.opening)) {
      return;
    }
    AudioHandle handle = Create(address);
    if (!OnWindow([&] { m_window.CurrentStream() = handle; })) {
      // Superseded while connecting: nobody else knows this stream.
      m_audio.StreamFree(handle);
      return;
    }
    if (handle == 0) {
      Send({kStatusFailed, std::uint32_t{0}});
      return;
    }
    auto stream = std::make_shared<StreamContext>(
        StreamContext{&m_audio, &m_window, m_setup.bridge, m_setup.opening, handle,
                      m_audio.ChannelGetTags(handle, BASS_TAG_WMA).has_value(), m_setup.titleTap});
    if (!Buffer(*stream) || !ScanTagsAtOpening(stream)) {
      return;
    }
    WatchConnection(*stream);
    if (!OnWindow([&] {
          m_window.ShowStationName();
          try {
            m_window.SaveSettings();
          } catch (...) {
            // The failure is shown; the station plays on with its clock and spectrum.
            m_window.SetLevelTick(true);
            throw;
          }
          m_window.SetLevelTick(true);
        })) {
      return;
    }
    m_audio.ChannelPlay(handle, false);
  }

 private:
  bool OnWindow(const std::function<void()>& call) {
    return m_setup.bridge->Call(m_setup.opening, call);
  }
  bool Send(const StatusReport& report) {
    return OnWindow([&] { m_window.PlaybackStatusMessage(report); });
  }

  // The stream's reconnections and its end reach the window under this opening.
  void WatchConnection(const StreamContext& stream) {
    const std::pair<std::uint32_t, StreamEvent> events[] = {
        {MV_SYNC_RECONNECTING, StreamEvent::kReconnecting},
        {MV_SYNC_RECONNECTED, StreamEvent::kReconnected},
        {MV_SYNC_GAVE_UP, StreamEvent::kGaveUp},
    };
    for (const auto& [type, what] : events) {
      m_audio.ChannelSetSync(
          stream.handle, type, 0,
          [bridge = m_setup.bridge, window = &m_window, opening = m_setup.opening, event = what](
              AudioHandle, AudioHandle, std::uint32_t, void*) {
            bridge->Call(opening, [&] { window->StreamConnection(event); });
          },
          nullptr);
    }
  }

  // The old stream stops and goes; on the window's thread, where the handle lives.
  void FreeCurrentStream() {
    AudioHandle old = m_window.CurrentStream();
    if (m_audio.ChannelIsActive(old) == BASS_ACTIVE_PLAYING) {
      m_audio.Stop();
    }
    m_audio.ChannelStop(old);
    m_audio.MusicFree(old);
    m_audio.StreamFree(old);
  }

  AudioHandle Create(const std::string& address) {
    try {
      DownloadProc proc = DownloadStatusHandler(m_setup.bridge, m_window, m_setup.opening);
      if (m_setup.wrapDownload) proc = m_setup.wrapDownload(std::move(proc));
      return m_audio.StreamCreateURL(address, 0, kOpeningFlags, std::move(proc), nullptr);
    } catch (const std::exception&) {
      // A fault inside the library counts as a failed creation.
      return 0;
    }
  }

  // Reports the buffer fill until it passes 75 percent. Only changed values are reported, and
  // the loop pauses between passes, so the window is not flooded and no core is burnt.
  bool Buffer(const StreamContext& stream) {
    std::int64_t last = -1;
    for (;;) {
      if (std::chrono::steady_clock::now() > m_started + kOpeningDeadline) {
        // A stream that trickles never fills: it fails as one that gave no audio.
        LogWarning("playback", "the stream gave too little audio within " +
                                   std::to_string(kOpeningDeadline.count()) + " s");
        m_audio.StreamFree(stream.handle);
        Send({kStatusFailed, std::uint32_t{0}});
        return false;
      }
      std::int64_t end = m_audio.StreamGetFilePosition(stream.handle, BASS_FILEPOS_END);
      // A freed stream (-1) or an empty one (0) ends the loop; the rest of the opening runs.
      if (end <= 0) {
        return m_setup.bridge->IsCurrent(m_setup.opening);
      }
      std::int64_t progress;
      if (stream.isWma) {
        progress = m_audio.StreamGetFilePosition(stream.handle, BASS_FILEPOS_WMA_BUFFER);
      } else {
        std::int64_t download = m_audio.StreamGetFilePosition(stream.handle, BASS_FILEPOS_DOWNLOAD);
        std::int64_t current = m_audio.StreamGetFilePosition(stream.handle, BASS_FILEPOS_CURRENT);
        progress = (download - current) * 100 / end;
      }
      auto fill = static_cast<std::uint32_t>(progress);
      if (fill != last && !Send({kStatusBuffering, fill})) {
        return false;
      }
      last = fill;
      if (fill > 75) {
        return true;
      }
      if (!m_setup.bridge->IsCurrent(m_setup.opening)) {
        return false;
      }
      std::this_thread::sleep_for(m_setup.bufferingPause);
    }
  }

  const OpeningSetup& m_setup;
  const std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
  AudioLibrary& m_audio;
  PlaybackWindow& m_window;
};

}  // namespace

void OpenStreamWorker(const OpeningSetup& setup, const std::string& address) {
  Opener(setup).Run(address);
}

bool IsFlashAddress(const std::string& address) {
  return address.find(".swf") != std::string::npos || address.find("rtmp") != std::string::npos;
}

}  // namespace mv

#include "playback/open_stream_worker.h"

#include <thread>

#include "base/log.h"
#include "playback/stream_meta.h"

namespace mv {
namespace {

class Opener {
 public:
  explicit Opener(const OpeningSetup& setup) : m_setup(setup), m_audio(*setup.audio) {}

  void Run(const std::string& address) {
    if (!Post(StatusReport{kStatusPreparing, std::uint32_t{0}})) {
      return;
    }
    AudioHandle handle = Create(address);
    if (handle == 0) {
      Post(StatusReport{kStatusFailed, std::uint32_t{0}});
      return;
    }
    if (!Post(StreamCreated{handle})) {
      return;
    }
    auto stream = std::make_shared<StreamContext>(
        StreamContext{&m_audio, m_setup.reports, m_setup.opening, handle,
                      m_audio.ChannelGetTags(handle, BASS_TAG_WMA).has_value(), m_setup.titleTap,
                      m_setup.downloaded});
    if (!Buffer(*stream) || !ScanTagsAtOpening(stream)) {
      return;
    }
    WatchConnection(*stream);
    Post(StreamReady{});
  }

 private:
  bool Post(OpeningReport report) {
    return m_setup.reports->Post(m_setup.opening, std::move(report));
  }
  bool Current() const { return m_setup.reports->IsCurrent(m_setup.opening); }

  // The stream's reconnections and its end reach the player under this opening.
  void WatchConnection(const StreamContext& stream) {
    const std::pair<std::uint32_t, StreamEvent> events[] = {
        {MV_SYNC_RECONNECTING, StreamEvent::kReconnecting},
        {MV_SYNC_RECONNECTED, StreamEvent::kReconnected},
        {MV_SYNC_GAVE_UP, StreamEvent::kGaveUp},
    };
    for (const auto& [type, what] : events) {
      m_audio.ChannelSetSync(
          stream.handle, type, 0,
          [reports = m_setup.reports, opening = m_setup.opening, event = what](
              AudioHandle, AudioHandle, std::uint32_t, void*) { reports->Post(opening, event); },
          nullptr);
    }
  }

  AudioHandle Create(const std::string& address) {
    try {
      DownloadProc proc =
          DownloadStatusHandler(m_setup.reports, m_setup.opening, m_setup.downloaded);
      if (m_setup.wrapDownload) proc = m_setup.wrapDownload(std::move(proc));
      return m_audio.StreamCreateURL(address, 0, kOpeningFlags, std::move(proc), nullptr);
    } catch (const std::exception&) {
      // A fault inside the library counts as a failed creation.
      return 0;
    }
  }

  // Reports the buffer fill until it passes 75 percent. Only changed values are reported, and
  // the loop pauses between passes, so the player is not flooded and no core is burnt.
  bool Buffer(const StreamContext& stream) {
    std::int64_t last = -1;
    for (;;) {
      if (std::chrono::steady_clock::now() > m_started + kOpeningDeadline) {
        // A stream that trickles never fills: it fails as one that gave no audio, and the
        // player frees it.
        LogWarning("playback", "the stream gave too little audio within " +
                                   std::to_string(kOpeningDeadline.count()) + " s");
        Post(StatusReport{kStatusFailed, std::uint32_t{0}});
        return false;
      }
      std::int64_t end = m_audio.StreamGetFilePosition(stream.handle, BASS_FILEPOS_END);
      // A freed stream (-1) or an empty one (0) ends the loop; the rest of the opening runs.
      if (end <= 0) {
        return Current();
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
      if (fill != last && !Post(StatusReport{kStatusBuffering, fill})) {
        return false;
      }
      last = fill;
      if (fill > 75) {
        return true;
      }
      if (!Current()) {
        return false;
      }
      std::this_thread::sleep_for(m_setup.bufferingPause);
    }
  }

  const OpeningSetup& m_setup;
  const std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
  AudioLibrary& m_audio;
};

}  // namespace

void OpenStreamWorker(const OpeningSetup& setup, const std::string& address) {
  Opener(setup).Run(address);
}

bool IsFlashAddress(const std::string& address) {
  return address.find(".swf") != std::string::npos || address.find("rtmp") != std::string::npos;
}

}  // namespace mv

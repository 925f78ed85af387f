#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "playback/audio_library.h"
#include "playback/engine/byte_buffer.h"
#include "playback/engine/decoder.h"
#include "playback/engine/http_connection.h"
#include "playback/engine/leveller.h"
#include "playback/engine/sync_dispatcher.h"
#include "playback/engine/thread_tracker.h"
#include "playback/engine/voice.h"
#include "playback/time_shift_store.h"

namespace mv::engine {

// The configuration a stream takes at its creation.
struct StreamConfig {
  int bufferMs = 500;
  int netBufferMs = 5000;
  int prebufPercent = 75;
  int timeoutMs = 5000;
  bool playlists = false;
  int reconnectMs = 300000;
  int outFreq = 44100;
  int outChannels = 2;
  bool levelling = false;
  double levelGainDb = 0.0;  // where levelling starts
};

// One network stream: its network thread (for http and https), its decoder thread, its
// voice, tags and syncs. Shared by the engine's table and its own threads, so Stop never waits.
class Stream : public std::enable_shared_from_this<Stream> {
 public:
  Stream(AudioHandle handle, std::string url, std::uint32_t flags, StreamConfig config,
         DownloadProc proc, void* user, std::shared_ptr<ThreadTracker> threads);
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Connects and opens the decoder; 0 once the format is known, else the error code. Blocks.
  int Create();
  // Stops a creation that has found no audio by kOpeningDeadline; on a thread of its own.
  void WatchDeadline();
  // Cancels every wait and callback; returns at once.
  void Stop();
  // Called on the decoder thread once the stream has ended by itself.
  void SetOnEnded(std::function<void()> onEnded);

  // Silences a live network stream while its download goes on into a time-shift store of
  // `minutes` in `folder` (made at the first pause, kept until the stream is freed). 0, or
  // BASS_ERROR_NOTAVAIL (FFmpeg reads the address itself: nothing to keep), BASS_ERROR_ALREADY,
  // BASS_ERROR_FILEOPEN (the store cannot be made; the stream plays on).
  int Pause(int minutes, const std::filesystem::path& folder);
  // Ends the pause: the decoder goes on from the paused byte.
  void Resume();
  bool Paused() const { return m_paused.load(); }
  // Drops what the store holds behind live and the frames the voice holds: live is heard at
  // once, with as much in hand as when the stream was first paused.
  void GoLive();
  // The stream bytes between what is heard and live, beyond the live stream's own buffering.
  std::int64_t BytesBehindLive() const;

  AudioHandle Handle() const { return m_handle; }
  std::uint32_t Flags() const { return m_flags; }
  const std::shared_ptr<Voice>& GetVoice() const { return m_voice; }
  SyncDispatcher& Syncs() { return m_syncs; }

  std::int64_t FilePosition(std::uint32_t mode) const;
  std::optional<std::vector<std::string>> Tags(std::uint32_t tag) const;
  ChannelInfo Info() const;
  // The bit rate the decoder found, in bit/s; 0 when it knows none.
  std::int64_t BitRate() const;
  // Levelling of what the decoder delivers from now on, and its gain in dB.
  void SetLevelling(bool on) { m_leveller.SetEnabled(on); }
  double LevelGainDb() const { return m_leveller.GainDb(); }

 private:
  // Ready: audio flows into the buffer; Direct: FFmpeg opens m_directUrl itself (HLS, or an
  // rtmp or mms address a playlist named).
  enum class Phase { Connecting, Ready, Direct, Failed };

  // Network thread.
  void RunNetwork();
  // One connection; Ready/Hls/Failed reported through the phase, playlists followed.
  HttpResult Connect(const std::string& url, bool& streamed, std::string& next);
  void KeepReconnecting();
  void OnAnswer(const HttpAnswer& answer);
  void OnMeta(std::string text);
  // A new logical Ogg stream seen arriving in the download buffer.
  void OnOggChange(std::vector<std::string> tags);
  void Report(Phase phase, int error = 0, std::string directUrl = "");

  // Creation and decoder thread.
  int OpenFromBuffer(Decoder& decoder);
  int OpenDirect(Decoder& decoder);
  void TakeFormat(const Decoder& decoder, bool raiseChange, bool inStream = false);
  // Takes the rate the decoder measured, and sizes the download buffer for it, once it differs
  // from the last one taken by more than a sixteenth; in the stream's first seconds only.
  void FollowBitRate(const Decoder& decoder);
  // The script commands the decoder read: each becomes TAG_WMA_META and raises SYNC_WMA_META.
  void TakeScriptCommands(Decoder& decoder);
  void RunDecoder(std::unique_ptr<Decoder> decoder);
  std::unique_ptr<Decoder> Reopen();
  // Makes the decoder's reads wait until the download buffer holds its prebuffer share.
  void HoldForPrebuffer();
  // A decoder on the bytes after a jump to live; else as Reopen.
  std::unique_ptr<Decoder> OpenAfterJump();
  bool Deliver(std::vector<std::int16_t>& pcm);
  void FinishPlaying();
  bool Direct() const;
  // The stream bytes between what is heard and the newest byte: download buffer, store, the
  // demuxer's unread bytes and the voice's frames at `bitRate`.
  std::int64_t Queued(std::int64_t bitRate) const;

  const AudioHandle m_handle;
  const std::string m_url;
  const std::uint32_t m_flags;
  const StreamConfig m_config;
  const DownloadProc m_proc;
  void* const m_user;
  const std::shared_ptr<ThreadTracker> m_threads;
  const bool m_isHttp;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_established{false};
  // Set by the opening's deadline when it stopped the stream.
  std::atomic<bool> m_timedOut{false};
  // Set while the window was told that the stream reconnects.
  std::atomic<bool> m_reconnecting{false};
  ByteBuffer m_buffer;
  HttpConnection m_connection;
  std::shared_ptr<Voice> m_voice;
  Leveller m_leveller;  // the decoder thread's, but for its atomic switch and gain
  SyncDispatcher m_syncs;
  std::atomic<std::int64_t> m_decodedFrames{0};
  std::atomic<bool> m_paused{false};
  std::atomic<std::size_t> m_decoderUnread{0};

  // -- All the following fields are protected by m_mutex.
  mutable std::mutex m_mutex;
  std::condition_variable m_phaseChanged;
  Phase m_phase = Phase::Connecting;
  int m_error = 0;
  std::string m_directUrl;
  std::string m_streamUrl;  // the address that carries the audio, after playlists
  std::string m_demuxer;
  // Set once the network thread reports the stream's Ogg title changes as they arrive, so the
  // decoder's later sight of them is no news.
  bool m_oggScanned = false;
  std::optional<std::vector<std::string>> m_tagIcy, m_tagHttp, m_tagOgg, m_tagWma;
  std::optional<std::string> m_tagMeta, m_tagWmaMeta;
  ChannelInfo m_info;
  std::int64_t m_bitRate = 0;
  std::string m_container;
  std::function<void()> m_onEnded;
  std::unique_ptr<TimeShiftStore> m_store;
  // Queued() when the stream was first paused: how far behind the newest byte live plays.
  std::int64_t m_liveQueued = 0;
};

}  // namespace mv::engine

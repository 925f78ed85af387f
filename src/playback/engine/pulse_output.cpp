// The output on a Pulse server (PulseAudio, or PipeWire's pulse server) through libpulse's
// threaded main loop.
//
// Threads: Start, Stop and SetVolume run on the engine's callers, one at a time; everything
// else runs on the main loop's thread ("pulse output"), which exists from Start to Stop. Every
// field below m_loop is used under the main loop's lock, which its callbacks hold while they run.
//
// A radio player needs no low latency: the stream asks the server for a large buffer, so the
// thread wakes a few times a second, and the volume is the stream's volume on the server, which
// applies it as it plays (PulseAudio rewinds what its sink already mixed), so a mute is heard at
// once however much is queued.

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>

#include "base/log.h"
#include "playback/engine/audio_output.h"

namespace mv::engine {
namespace {

constexpr const char* kTag = "engine";

// What the server keeps queued (its target length) and how much it asks for at a time. The
// request is less than half the target: PulseAudio then gives its sink a latency of the target
// less two requests (80 ms) instead of the shortest it can, which would wake the server itself
// hundreds of times a second.
constexpr int kTargetMs = 400;
constexpr int kRequestMs = 160;
// The server starts to play once this much is queued: the first audio goes out at once even
// when the mixer holds less than the target.
constexpr int kStartMs = 100;
// With less than this queued, a voice that runs dry stalls; with more, the output writes what
// the voices have and looks again kRetryMs later.
constexpr int kMarginMs = 100;
constexpr int kRetryMs = 40;
// Voices that stay short this many looks in a row get no more grace: they run dry and stall.
constexpr int kMostRetries = 25;
// A server that takes longer to answer is taken for none.
constexpr int kConnectTimeoutMs = 2000;
// After the server went away while playing: the first attempt to connect again, and the
// longest wait between two.
constexpr int kReconnectMs = 300;
constexpr int kReconnectMaxMs = 2000;

class PulseOutput final : public AudioOutput {
 public:
  ~PulseOutput() override { Stop(); }

  bool Open(int freq, int channels, std::shared_ptr<Mixer> mixer) override {
    m_spec.format = PA_SAMPLE_S16NE;
    m_spec.rate = static_cast<std::uint32_t>(freq);
    m_spec.channels = static_cast<std::uint8_t>(channels);
    m_mixer = std::move(mixer);
    // A server must answer now; the connection is not kept.
    bool answered = Begin(false);
    Stop();
    return answered;
  }

  bool Start() override { return m_loop != nullptr || Begin(true); }

  void Stop() override {
    if (m_loop == nullptr) {
      return;
    }
    pa_threaded_mainloop_lock(m_loop);
    m_live = false;
    Disconnect(true);
    CancelTimer();
    pa_threaded_mainloop_unlock(m_loop);
    // Only wakes the loop's thread and joins it: nothing waits for the server.
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
  }

  void SetVolume(float volume) override {
    m_volume.store(volume);
    if (m_loop != nullptr) {
      pa_threaded_mainloop_lock(m_loop);
      ApplyVolume();
      pa_threaded_mainloop_unlock(m_loop);
    }
  }

 private:
  enum class Phase { kConnecting, kReady, kFailed };

  // Starts the loop's thread and connects; with `play`, a stream is made and plays. True once
  // the server answered (and the stream is ready), false on failure or after the time-out.
  bool Begin(bool play) {
    m_loop = pa_threaded_mainloop_new();
    if (m_loop == nullptr) {
      return false;
    }
    pa_threaded_mainloop_set_name(m_loop, "pulse output");
    if (pa_threaded_mainloop_start(m_loop) < 0) {
      pa_threaded_mainloop_free(m_loop);
      m_loop = nullptr;
      return false;
    }
    pa_threaded_mainloop_lock(m_loop);
    m_play = play;
    m_live = true;
    m_starting = true;
    m_phase = Phase::kConnecting;
    m_timedOut = false;
    Connect();
    pa_time_event* timeOut = NewTimer(kConnectTimeoutMs, &PulseOutput::OnStartTimeout);
    while (m_phase == Phase::kConnecting && !m_timedOut) {
      pa_threaded_mainloop_wait(m_loop);
    }
    bool ready = m_phase == Phase::kReady;
    bool timedOut = m_timedOut && !ready;
    m_starting = false;
    pa_threaded_mainloop_get_api(m_loop)->time_free(timeOut);
    pa_threaded_mainloop_unlock(m_loop);
    if (timedOut) {
      LogWarning(kTag, "the Pulse server did not answer within 2 s");
    }
    if (!ready) {
      Stop();
    }
    return ready;
  }

  void Connect() {
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Melodivanta Player");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "melodivanta");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "melodivanta");
    m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), nullptr,
                                             properties);
    pa_proplist_free(properties);
    if (m_context == nullptr) {
      Failed();
      return;
    }
    pa_context_set_state_callback(m_context, &PulseOutput::OnContextState, this);
    // Never start a server of our own: none answering means the fallback output.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      Failed();
    }
  }

  static void OnContextState(pa_context* context, void* user) {
    auto* self = static_cast<PulseOutput*>(user);
    switch (pa_context_get_state(context)) {
      case PA_CONTEXT_READY:
        if (self->m_play) {
          self->MakeStream();
        } else {
          self->Reached(Phase::kReady);
        }
        break;
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED: self->Failed(); break;
      default: break;
    }
  }

  void MakeStream() {
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
    m_stream = pa_stream_new_with_proplist(m_context, "Radyo", &m_spec, nullptr, properties);
    pa_proplist_free(properties);
    if (m_stream == nullptr) {
      Failed();
      return;
    }
    pa_stream_set_state_callback(m_stream, &PulseOutput::OnStreamState, this);
    pa_stream_set_write_callback(m_stream, &PulseOutput::OnWritable, this);
    pa_stream_set_underflow_callback(m_stream, &PulseOutput::OnUnderflow, this);
    m_primed = false;
    m_writtenSincePrimed = 0;
    m_retries = 0;
    auto bytes = [&](int ms) {
      return static_cast<std::uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(ms) * 1000, &m_spec));
    };
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = bytes(kTargetMs);
    attributes.prebuf = bytes(kStartMs);
    attributes.minreq = bytes(kRequestMs);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    pa_cvolume volume = Volume();
    // No device: the stream plays on the server's default sink and moves with it.
    if (pa_stream_connect_playback(m_stream, nullptr, &attributes, PA_STREAM_NOFLAGS, &volume,
                                   nullptr) < 0) {
      Failed();
    }
  }

  static void OnStreamState(pa_stream* stream, void* user) {
    auto* self = static_cast<PulseOutput*>(user);
    switch (pa_stream_get_state(stream)) {
      case PA_STREAM_READY:
        if (const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream)) {
          self->m_targetFrames = granted->tlength / pa_frame_size(&self->m_spec);
          self->m_requestFrames = granted->minreq / pa_frame_size(&self->m_spec);
        }
        if (self->m_reconnects > 0) {
          LogInfo(kTag, "the sound server answers again");
        }
        self->m_reconnects = 0;
        // The server may have given the stream a volume it keeps for the program (PipeWire's
        // session manager restores the last one it saw, a mute of the last run too): the
        // program's own volume is what plays.
        self->ApplyVolume();
        self->Reached(Phase::kReady);
        break;
      case PA_STREAM_FAILED:
      case PA_STREAM_TERMINATED: self->Failed(); break;
      default: break;
    }
  }

  // A connection or stream failed: while starting, the start fails; while playing (the server
  // went away or restarts), the output connects again on its own.
  void Failed() {
    if (m_starting) {
      Disconnect(false);
      Reached(Phase::kFailed);
      return;
    }
    if (!m_live || m_context == nullptr) {
      return;
    }
    Disconnect(false);
    if (m_reconnects == 0) {
      LogWarning(kTag, "the sound server went away while playing; connecting again");
    }
    int wait = std::min(kReconnectMs << std::min(m_reconnects, 4), kReconnectMaxMs);
    ++m_reconnects;
    SetTimer(wait, &PulseOutput::OnReconnect);
  }

  void Reached(Phase phase) {
    m_phase = phase;
    pa_threaded_mainloop_signal(m_loop, 0);
  }

  static void OnReconnect(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
    auto* self = static_cast<PulseOutput*>(user);
    self->CancelTimer();
    if (self->m_live) {
      self->Connect();
    }
  }

  static void OnStartTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
    auto* self = static_cast<PulseOutput*>(user);
    self->m_timedOut = true;
    pa_threaded_mainloop_signal(self->m_loop, 0);
  }

  static void OnRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
    auto* self = static_cast<PulseOutput*>(user);
    self->CancelTimer();
    if (self->m_stream != nullptr && pa_stream_get_state(self->m_stream) == PA_STREAM_READY) {
      std::size_t writable = pa_stream_writable_size(self->m_stream);
      if (writable != static_cast<std::size_t>(-1)) {
        self->Write(writable);
      }
    }
  }

  static void OnWritable(pa_stream*, std::size_t bytes, void* user) {
    static_cast<PulseOutput*>(user)->Write(bytes);
  }

  // The server ran dry: it waits for kStartMs again before it plays on.
  static void OnUnderflow(pa_stream*, void* user) {
    auto* self = static_cast<PulseOutput*>(user);
    self->m_primed = false;
    self->m_writtenSincePrimed = 0;
  }

  // Fills what the server asks for. Where the voices hold less, and the server still has
  // enough queued (or has not begun to play), only what they hold goes out and the rest a
  // little later: a voice runs dry, and stalls, only when the server would otherwise.
  void Write(std::size_t bytes) {
    if (!m_live || m_timer != nullptr) {
      return;
    }
    std::size_t frameBytes = pa_frame_size(&m_spec);
    std::size_t wanted = bytes / frameBytes;
    if (wanted == 0) {
      return;
    }
    std::size_t queued = m_targetFrames > wanted ? m_targetFrames - wanted : 0;
    std::size_t frames = wanted;
    std::size_t ready = m_mixer->Ready();
    if (ready < wanted && (!m_primed || queued >= Frames(kMarginMs)) &&
        m_retries < kMostRetries) {
      frames = ready;
      ++m_retries;
      SetTimer(kRetryMs, &PulseOutput::OnRetry);
    } else {
      m_retries = 0;
    }
    std::size_t written = 0;
    while (frames > 0) {
      void* data = nullptr;
      std::size_t size = frames * frameBytes;
      if (pa_stream_begin_write(m_stream, &data, &size) < 0 || data == nullptr) {
        return;
      }
      size -= size % frameBytes;
      std::size_t done = size / frameBytes;
      m_mixer->Render(static_cast<std::int16_t*>(data), done, 1.0f);
      if (pa_stream_write(m_stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
        return;
      }
      frames -= std::min(frames, done);
      written += done;
      m_writtenSincePrimed += done;
    }
    if (m_writtenSincePrimed >= Frames(kStartMs)) {
      m_primed = true;
    }
    // The server now holds what was queued and what just went out, and its sink plays ahead
    // of that: PulseAudio gives it the target less two requests (PipeWire much less).
    std::size_t requests = 2 * m_requestFrames;
    std::size_t sink = m_targetFrames > requests ? m_targetFrames - requests : 0;
    auto unheard = static_cast<double>(queued + written + sink) / m_spec.rate;
    m_mixer->SetHeardBy(std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(unheard)));
  }

  std::size_t Frames(int ms) const { return static_cast<std::size_t>(m_spec.rate) * static_cast<std::size_t>(ms) / 1000; }

  pa_cvolume Volume() const {
    pa_cvolume volume;
    pa_cvolume_set(&volume, m_spec.channels, pa_sw_volume_from_linear(m_volume.load()));
    return volume;
  }

  void ApplyVolume() {
    if (m_stream == nullptr || pa_stream_get_state(m_stream) != PA_STREAM_READY) {
      return;
    }
    pa_cvolume volume = Volume();
    if (pa_operation* op = pa_context_set_sink_input_volume(
            m_context, pa_stream_get_index(m_stream), &volume, nullptr, nullptr)) {
      pa_operation_unref(op);
    }
  }

  // Drops the stream and the connection; `silence` first corks the stream and drops what the
  // server has queued of it, so the sound ends at once.
  void Disconnect(bool silence) {
    if (m_stream != nullptr) {
      pa_stream_set_state_callback(m_stream, nullptr, nullptr);
      pa_stream_set_write_callback(m_stream, nullptr, nullptr);
      pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
      if (silence && pa_stream_get_state(m_stream) == PA_STREAM_READY) {
        for (pa_operation* op : {pa_stream_cork(m_stream, 1, nullptr, nullptr),
                                 pa_stream_flush(m_stream, nullptr, nullptr)}) {
          if (op != nullptr) {
            pa_operation_unref(op);
          }
        }
      }
      pa_stream_disconnect(m_stream);
      pa_stream_unref(m_stream);
      m_stream = nullptr;
    }
    if (m_context != nullptr) {
      pa_context_set_state_callback(m_context, nullptr, nullptr);
      pa_context_disconnect(m_context);
      pa_context_unref(m_context);
      m_context = nullptr;
    }
  }

  pa_time_event* NewTimer(int ms, pa_time_event_cb_t callback) {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    struct timeval at;
    pa_timeval_add(pa_gettimeofday(&at), static_cast<pa_usec_t>(ms) * 1000);
    return api->time_new(api, &at, callback, this);
  }

  void SetTimer(int ms, pa_time_event_cb_t callback) {
    CancelTimer();
    m_timer = NewTimer(ms, callback);
  }

  void CancelTimer() {
    if (m_timer != nullptr) {
      pa_threaded_mainloop_get_api(m_loop)->time_free(m_timer);
      m_timer = nullptr;
    }
  }

  pa_sample_spec m_spec{};
  std::shared_ptr<Mixer> m_mixer;
  std::atomic<float> m_volume{1.0f};
  // Made by Begin, freed by Stop: the only field the callers' side changes.
  pa_threaded_mainloop* m_loop = nullptr;
  // -- All the following fields are used under m_loop's lock.
  pa_context* m_context = nullptr;
  pa_stream* m_stream = nullptr;
  pa_time_event* m_timer = nullptr;  // one at a time: a retry or a reconnect
  bool m_play = false;
  bool m_live = false;      // from Begin to Stop
  bool m_starting = false;  // Begin waits for the answer
  bool m_timedOut = false;
  Phase m_phase = Phase::kConnecting;
  int m_reconnects = 0;
  std::size_t m_targetFrames = 0;   // as the server granted them
  std::size_t m_requestFrames = 0;
  bool m_primed = false;  // the server has enough to play
  int m_retries = 0;      // looks in a row at voices short of what the server asked for
  std::size_t m_writtenSincePrimed = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> MakePulseOutput() { return std::make_unique<PulseOutput>(); }

}  // namespace mv::engine

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "playback/engine/audio_output.h"
#include "playback/engine/thread_tracker.h"

namespace mv::engine {
namespace {

// The device's period: 2048 frames, 46 ms at 44.1 kHz. The volume is applied as the callback
// mixes, so a change is heard after up to two periods (the next callback, then the audio queued
// ahead of it): this is the largest period that keeps mute and volume within 100 ms.
constexpr Uint16 kPeriodFrames = 2048;

// On PulseAudio SDL's thread woke about 130 times a second, at each message of the server: the
// requests for more audio, and as often again the releases of the shared memory blocks the
// audio went in. Without the shared pool the audio goes through the socket (176 kB/s, nothing
// to the server) and only the requests are left, one per 20 ms. PulseAudio's library reads
// both settings from the environment: the pool's once, at the first block of audio of the
// process, so it stays set for the whole process (a program started from this one inherits it
// and sends its audio through the socket too); the latency at each opening of a stream, so it
// is set for the opening only. The queue is then sized apart from SDL's period: a short period
// (11.6 ms) and 60 ms queued hear a change of volume after at most 72 ms, against 92 with the
// period alone, at the same rate of requests. A setting the user made is left as it is.
constexpr Uint16 kPulsePeriodFrames = 512;
constexpr const char* kPulsePoolVariable = "PULSE_MEMPOOL_DISABLE";
constexpr const char* kPulseLatencyVariable = "PULSE_LATENCY_MSEC";
constexpr const char* kPulseLatencyMs = "60";

// An environment variable set while SDL opens a device.
class EnvironmentForOpening {
 public:
  EnvironmentForOpening(const char* name, const char* value)
      : m_name(name), m_set(std::getenv(name) == nullptr && setenv(name, value, 0) == 0) {}
  ~EnvironmentForOpening() {
    if (m_set) {
      unsetenv(m_name);
    }
  }
  EnvironmentForOpening(const EnvironmentForOpening&) = delete;
  EnvironmentForOpening& operator=(const EnvironmentForOpening&) = delete;

 private:
  const char* m_name;
  bool m_set;
};

// Closing an SDL device waits for its audio thread, which on PulseAudio sits in the server's
// next request: a tenth of a second to seconds. Devices are therefore closed by a thread of
// their own, after Stop has paused them; opening one meanwhile is a separate device. The thread
// ends once nothing is left to close.
class DeviceCloser {
 public:
  ~DeviceCloser() { Wait(); }

  // Waits until every queued device is closed.
  void Wait() {
    std::thread last;
    {
      std::lock_guard lock(m_mutex);
      last = std::move(m_thread);
    }
    if (last.joinable()) {
      last.join();
    }
  }

  void Close(SDL_AudioDeviceID device) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(device);
    if (m_running) {
      return;
    }
    // The last thread has left its loop; it only has to end.
    if (m_thread.joinable()) {
      m_thread.join();
    }
    m_running = true;
    m_thread = std::thread([this] { Run(); });
    NameThread(m_thread, "closing output");
  }

 private:
  void Run() {
    std::unique_lock lock(m_mutex);
    while (!m_queue.empty()) {
      SDL_AudioDeviceID device = m_queue.front();
      m_queue.pop_front();
      lock.unlock();
      SDL_CloseAudioDevice(device);
      lock.lock();
    }
    m_running = false;
  }

  // -- All the following fields are protected by m_mutex.
  std::mutex m_mutex;
  std::deque<SDL_AudioDeviceID> m_queue;
  bool m_running = false;
  std::thread m_thread;
};

class SdlOutput final : public AudioOutput {
 public:
  ~SdlOutput() override {
    Stop();
    m_closer.reset();
    if (m_subsystem) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  bool Open(int freq, int channels, Render render) override {
    // SDL would otherwise turn SIGINT and SIGTERM into a quit event nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Before SDL starts, whichever driver it picks: only PulseAudio's library reads it.
    setenv(kPulsePoolVariable, "1", 0);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      return false;
    }
    m_subsystem = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    m_pulse = driver != nullptr && std::strcmp(driver, "pulseaudio") == 0;
    m_freq = freq;
    m_channels = channels;
    m_render = std::move(render);
    m_closer = std::make_unique<DeviceCloser>();
    if (!OpenDevice(false)) {
      return false;
    }
    Stop();
    return true;
  }

  bool Start() override { return m_device != 0 || OpenDevice(true); }

  // The device is closed rather than paused: a paused SDL device still writes silence. Pausing
  // first takes the device's lock, which its callback holds while it runs.
  void Stop() override {
    if (m_device != 0) {
      SDL_PauseAudioDevice(m_device, 1);
      m_closer->Close(m_device);
      m_device = 0;
    }
  }

 private:
  bool OpenDevice(bool play) {
    SDL_AudioSpec want{};
    want.freq = m_freq;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(m_channels);
    want.samples = m_pulse ? kPulsePeriodFrames : kPeriodFrames;
    want.callback = &SdlOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    std::optional<EnvironmentForOpening> latency;
    if (m_pulse) {
      latency.emplace(kPulseLatencyVariable, kPulseLatencyMs);
    }
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
      // Drivers of one device (dummy, disk) open no second one while the last still closes.
      m_closer->Wait();
      m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (m_device == 0) {
      return false;
    }
    if (play) {
      SDL_PauseAudioDevice(m_device, 0);
    }
    return true;
  }

  static void Callback(void* user, Uint8* stream, int length) {
    auto* self = static_cast<SdlOutput*>(user);
    std::size_t frames = static_cast<std::size_t>(length) / sizeof(std::int16_t) /
                         static_cast<std::size_t>(self->m_channels);
    self->m_render(reinterpret_cast<std::int16_t*>(stream), frames);
  }

  bool m_subsystem = false;
  bool m_pulse = false;  // SDL's PulseAudio driver
  int m_freq = 0;
  int m_channels = 0;
  Render m_render;
  SDL_AudioDeviceID m_device = 0;
  std::unique_ptr<DeviceCloser> m_closer;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSdlOutput() { return std::make_unique<SdlOutput>(); }

}  // namespace mv::engine

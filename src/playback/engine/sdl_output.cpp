#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "base/log.h"
#include "playback/engine/audio_output.h"
#include "playback/engine/thread_tracker.h"

namespace mv::engine {
namespace {

// The device's period: 2048 frames, 46 ms at 44.1 kHz. The volume is applied as the callback
// mixes, so a change is heard after up to two periods (the next callback, then the audio queued
// ahead of it): this is the largest period that keeps mute and volume within 100 ms.
constexpr Uint16 kPeriodFrames = 2048;

// SDL is loaded at its first use, not linked: a player whose sound goes to a Pulse server never
// maps it and the 14 libraries only it needs (their relocated pages are private memory).
struct SdlCalls {
  decltype(&SDL_SetHint) setHint = nullptr;
  decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
  decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
};

template <typename Call>
bool Resolve(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  return call != nullptr;
}

// SDL's calls, loaded once for the process (never unloaded: a closing device's thread may still
// run in it); null when the library cannot be loaded.
const SdlCalls* Sdl() {
  static const SdlCalls* const calls = []() -> const SdlCalls* {
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      LogWarning("engine", std::string("SDL cannot be loaded: ") + dlerror());
      return nullptr;
    }
    static SdlCalls loaded;
    if (!Resolve(library, "SDL_SetHint", loaded.setHint) ||
        !Resolve(library, "SDL_InitSubSystem", loaded.initSubSystem) ||
        !Resolve(library, "SDL_QuitSubSystem", loaded.quitSubSystem) ||
        !Resolve(library, "SDL_OpenAudioDevice", loaded.openAudioDevice) ||
        !Resolve(library, "SDL_PauseAudioDevice", loaded.pauseAudioDevice) ||
        !Resolve(library, "SDL_CloseAudioDevice", loaded.closeAudioDevice)) {
      LogWarning("engine", "SDL lacks the audio calls the player uses");
      return nullptr;
    }
    return &loaded;
  }();
  return calls;
}

// SDL's audio is set up only while one of its devices is open, so that an idle player keeps no
// thread of SDL's (its PulseAudio driver's hot-plug thread wakes with every other program's
// stream). Set-up and shut-down count their callers without a lock: this one serialises them.
std::mutex g_subsystemMutex;

// Sets up SDL's audio for one more device; false when SDL has no driver that works.
bool AcquireAudio() {
  const SdlCalls* sdl = Sdl();
  if (sdl == nullptr) {
    return false;
  }
  std::lock_guard lock(g_subsystemMutex);
  // SDL would otherwise turn SIGINT and SIGTERM into a quit event nobody reads.
  sdl->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return sdl->initSubSystem(SDL_INIT_AUDIO) == 0;
}

// Lets go of one device's hold on SDL's audio; the last one shuts it down.
void ReleaseAudio() {
  std::lock_guard lock(g_subsystemMutex);
  Sdl()->quitSubSystem(SDL_INIT_AUDIO);
}

// Closing an SDL device waits for its audio thread, which on a sound server drains what it
// queued: a tenth of a second to seconds. Devices are therefore closed, and their hold on SDL's
// audio let go, by a thread of their own after Stop has paused them; opening one meanwhile is a
// separate device. The thread ends once nothing is left to close, and nobody waits for it
// otherwise: neither the output's end nor the program's exit (what is cut is the drain of a
// stream already stopped).
class DeviceCloser : public std::enable_shared_from_this<DeviceCloser> {
 public:
  // Waits until every queued device is closed.
  void Wait() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [&] { return !m_running; });
  }

  void Close(SDL_AudioDeviceID device) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(device);
    if (m_running) {
      return;
    }
    m_running = true;
    std::thread thread([self = shared_from_this()] { self->Run(); });
    NameThread(thread, "closing output");
    thread.detach();
  }

 private:
  void Run() {
    std::unique_lock lock(m_mutex);
    while (!m_queue.empty()) {
      SDL_AudioDeviceID device = m_queue.front();
      m_queue.pop_front();
      lock.unlock();
      Sdl()->closeAudioDevice(device);
      ReleaseAudio();
      lock.lock();
    }
    m_running = false;
    m_idle.notify_all();
  }

  // -- All the following fields are protected by m_mutex.
  std::mutex m_mutex;
  std::condition_variable m_idle;
  std::deque<SDL_AudioDeviceID> m_queue;
  bool m_running = false;
};

// One for the process: a device still closing may hold the only one a driver has (dummy,
// disk), whichever output opened it.
const std::shared_ptr<DeviceCloser>& SharedCloser() {
  static const auto closer = std::make_shared<DeviceCloser>();
  return closer;
}

class SdlOutput final : public AudioOutput {
 public:
  ~SdlOutput() override { Stop(); }

  bool Open(int freq, int channels, std::shared_ptr<Mixer> mixer) override {
    m_freq = freq;
    m_channels = channels;
    m_mixer = std::move(mixer);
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
      Sdl()->pauseAudioDevice(m_device, 1);
      m_closer->Close(m_device);
      m_device = 0;
    }
  }

  void SetVolume(float volume) override { m_volume.store(volume); }

 private:
  bool OpenDevice(bool play) {
    if (!AcquireAudio()) {
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = m_freq;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(m_channels);
    want.samples = kPeriodFrames;
    want.callback = &SdlOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_device = Sdl()->openAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
      // Drivers of one device (dummy, disk) open no second one while the last still closes.
      m_closer->Wait();
      m_device = Sdl()->openAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (m_device == 0) {
      ReleaseAudio();
      return false;
    }
    if (play) {
      Sdl()->pauseAudioDevice(m_device, 0);
    }
    return true;
  }

  static void Callback(void* user, Uint8* stream, int length) {
    auto* self = static_cast<SdlOutput*>(user);
    std::size_t frames = static_cast<std::size_t>(length) / sizeof(std::int16_t) /
                         static_cast<std::size_t>(self->m_channels);
    self->m_mixer->Render(reinterpret_cast<std::int16_t*>(stream), frames, self->m_volume.load());
  }

  int m_freq = 0;
  int m_channels = 0;
  std::shared_ptr<Mixer> m_mixer;
  std::atomic<float> m_volume{1.0f};
  SDL_AudioDeviceID m_device = 0;
  const std::shared_ptr<DeviceCloser> m_closer = SharedCloser();
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSdlOutput() {
  return std::make_unique<SdlOutput>();
}

}  // namespace mv::engine

#include <SDL.h>

#include "playback/engine/audio_output.h"

namespace mv::engine {
namespace {

// The device's period: 4096 frames, 93 ms at 44.1 kHz. A radio stream needs no low latency,
// and each period costs the output thread a handful of wake-ups (on PulseAudio 1024 frames
// meant about 330 a second, 4096 about 65); a volume change still reaches the device within
// one period.
constexpr Uint16 kPeriodFrames = 4096;

class SdlOutput final : public AudioOutput {
 public:
  ~SdlOutput() override {
    Stop();
    if (m_subsystem) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  bool Open(int freq, int channels, Render render) override {
    // SDL would otherwise turn SIGINT and SIGTERM into a quit event nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      return false;
    }
    m_subsystem = true;
    m_freq = freq;
    m_channels = channels;
    m_render = std::move(render);
    if (!OpenDevice(false)) {
      return false;
    }
    Stop();
    return true;
  }

  bool Start() override { return m_device != 0 || OpenDevice(true); }

  // The device is closed rather than paused: a paused SDL device still writes silence.
  void Stop() override {
    if (m_device != 0) {
      SDL_CloseAudioDevice(m_device);
      m_device = 0;
    }
  }

 private:
  bool OpenDevice(bool play) {
    SDL_AudioSpec want{};
    want.freq = m_freq;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(m_channels);
    want.samples = kPeriodFrames;
    want.callback = &SdlOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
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
  int m_freq = 0;
  int m_channels = 0;
  Render m_render;
  SDL_AudioDeviceID m_device = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSdlOutput() { return std::make_unique<SdlOutput>(); }

}  // namespace mv::engine

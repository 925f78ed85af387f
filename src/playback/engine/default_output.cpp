#include "base/log.h"
#include "playback/engine/audio_output.h"

namespace mv::engine {
namespace {

// The Pulse server wherever one answers (PulseAudio, or PipeWire's pulse server), else SDL2.
// Each Start asks again, so a server that comes or goes between two plays is followed; SDL is
// set up only when it is used.
class DefaultOutput final : public AudioOutput {
 public:
  ~DefaultOutput() override { Stop(); }

  bool Open(int freq, int channels, std::shared_ptr<Mixer> mixer) override {
    m_freq = freq;
    m_channels = channels;
    m_mixer = mixer;
    m_pulse = MakePulseOutput();
    return m_pulse->Open(freq, channels, std::move(mixer)) || Fallback() != nullptr;
  }

  bool Start() override {
    if (m_active != nullptr) {
      return m_active->Start();
    }
    AudioOutput* chosen = m_pulse->Start() ? m_pulse.get() : Fallback();
    if (chosen != nullptr && chosen != m_pulse.get() && !chosen->Start()) {
      chosen = nullptr;
    }
    if (chosen != m_lastUsed && chosen != nullptr) {
      LogInfo("engine", chosen == m_pulse.get()
                            ? "sound goes to the Pulse server"
                            : "no Pulse server answers: sound goes through SDL");
      m_lastUsed = chosen;
    }
    m_active = chosen;
    return chosen != nullptr;
  }

  void Stop() override {
    if (m_active != nullptr) {
      m_active->Stop();
      m_active = nullptr;
    }
  }

  void SetVolume(float volume) override {
    m_volume = volume;
    m_pulse->SetVolume(volume);
    if (m_sdl) {
      m_sdl->SetVolume(volume);
    }
  }

 private:
  // The SDL output, made and checked at its first use; null when it cannot play.
  AudioOutput* Fallback() {
    if (!m_sdl) {
      auto sdl = MakeSdlOutput();
      if (!sdl->Open(m_freq, m_channels, m_mixer)) {
        return nullptr;
      }
      sdl->SetVolume(m_volume);
      m_sdl = std::move(sdl);
    }
    return m_sdl.get();
  }

  int m_freq = 0;
  int m_channels = 0;
  float m_volume = 1.0f;
  std::shared_ptr<Mixer> m_mixer;
  std::unique_ptr<AudioOutput> m_pulse;
  std::unique_ptr<AudioOutput> m_sdl;
  AudioOutput* m_active = nullptr;  // the output started, until Stop
  const AudioOutput* m_lastUsed = nullptr;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeDefaultOutput() { return std::make_unique<DefaultOutput>(); }

}  // namespace mv::engine

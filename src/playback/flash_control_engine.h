#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "playback/audio_library.h"
#include "playback/flash_control.h"

namespace mv {

// The movie player on this platform. Flash movies of their own cannot play here: a movie is
// only an address. The RTMP player movie, given "file=ADDRESS&autostart=true", plays ADDRESS
// through an audio library of its own, so holding the main library's output does not hold it.
// Used on the window's thread; a start (FFmpeg's RTMP handshake) runs on a thread of its own,
// which nothing waits for.
class EngineFlashControl final : public FlashControl {
 public:
  // `audio` is used by this control alone and opens output `device` (-1 the default, 0 no
  // sound) when a movie first plays; `playerAddress` is the address of the RTMP player movie.
  EngineFlashControl(std::unique_ptr<AudioLibrary> audio, std::string playerAddress, int device);
  ~EngineFlashControl() override;
  EngineFlashControl(const EngineFlashControl&) = delete;
  EngineFlashControl& operator=(const EngineFlashControl&) = delete;

  void SetMovie(const std::string& address) override;
  std::string Movie() const override { return m_movie; }
  void SetFlashVars(const std::string& vars) override { m_vars = vars; }
  std::string FlashVars() const override { return m_vars; }
  void Play() override;
  void SetStartHandler(std::function<void(bool playing)> handler) override {
    m_startHandler = std::move(handler);
  }
  void SetVolume(float volume) override;
  void SetLevelling(bool on) override { m_audio->SetConfig(MV_CONFIG_LEVELLING, on ? 1 : 0); }
  void Stop() override;
  bool IsPlaying() override;

 private:
  // One start: the thread that opens the stream and the window's thread meet here.
  struct Start {
    std::atomic<bool> cancelled{false};
    // -- All the following fields are protected by mutex.
    std::mutex mutex;
    AudioHandle stream = 0;
  };

  bool SetUpOutput();
  void Told(bool playing);

  std::shared_ptr<AudioLibrary> m_audio;
  std::string m_playerAddress;
  int m_device;
  bool m_outputReady = false;
  float m_volume = 1.0f;
  std::string m_movie;
  std::string m_vars;
  std::function<void(bool playing)> m_startHandler;
  std::shared_ptr<Start> m_start;
};

// The control with a new instance of the program's audio engine on output `device`. A device
// that cannot be opened leaves a control that never plays.
std::unique_ptr<FlashControl> CreateFlashControl(int device, const std::string& serviceHost);

}  // namespace mv

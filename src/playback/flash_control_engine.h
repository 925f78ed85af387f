#pragma once

#include <memory>
#include <string>

#include "playback/audio_library.h"
#include "playback/flash_control.h"

namespace mv {

// The movie player on this platform. Flash movies of their own cannot play here: a movie is
// only an address. The RTMP player movie, given "file=ADDRESS&autostart=true", plays ADDRESS
// through an audio library of its own, so holding the main library's output does not hold it.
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
  void Stop() override;
  bool IsPlaying() override;

 private:
  std::unique_ptr<AudioLibrary> m_audio;
  bool SetUpOutput();

  std::string m_playerAddress;
  int m_device;
  bool m_outputReady = false;
  std::string m_movie;
  std::string m_vars;
  AudioHandle m_stream = 0;
};

// The control with a new instance of the program's audio engine on output `device`. A device
// that cannot be opened leaves a control that never plays.
std::unique_ptr<FlashControl> CreateFlashControl(int device, const std::string& serviceHost);

}  // namespace mv

#pragma once

#include <memory>

#include "playback/engine/mixer.h"

namespace mv::engine {

// Where mixed sound goes: takes interleaved 16-bit frames from the mixer at its own pace while
// started. Closed while stopped, so an idle player holds no sound stream, no connection to a
// sound server and no output thread. The engine serialises every call.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;

  // Takes the format and the mixer and checks that the output can play (closing what it opened
  // for that); false when it cannot. Nothing is taken from the mixer until Start.
  virtual bool Open(int freq, int channels, std::shared_ptr<Mixer> mixer) = 0;
  // Opens the output and starts taking frames; true when it runs already, false when it cannot
  // be opened.
  virtual bool Start() = 0;
  // Stops taking frames and closes the output, never waiting for a sound server; once it
  // returns, no call into the mixer is running or will come.
  virtual void Stop() = 0;
  // The master volume, 0 to 1 as an amplitude factor, heard within 100 ms and kept for the
  // next Start.
  virtual void SetVolume(float volume) = 0;
};

// The Pulse server that answers (PulseAudio, or PipeWire's pulse server), else SDL2.
std::unique_ptr<AudioOutput> MakeDefaultOutput();
// A stream on the default sink of the Pulse server that answers, through libpulse's threaded
// main loop: a large buffer on the server, the volume set there.
std::unique_ptr<AudioOutput> MakePulseOutput();
// The default sound device through SDL2 (PipeWire, PulseAudio, ALSA, or SDL_AUDIODRIVER).
std::unique_ptr<AudioOutput> MakeSdlOutput();
// No sound: a clock that consumes frames at the real rate.
std::unique_ptr<AudioOutput> MakeNullOutput();

}  // namespace mv::engine

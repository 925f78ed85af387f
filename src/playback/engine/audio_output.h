#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace mv::engine {

// Where mixed sound goes: asks for interleaved 16-bit frames at its own pace while started.
// Closed while stopped, so an idle player holds no sound stream and no output thread wakes.
class AudioOutput {
 public:
  // Fills `frames` frames and tells whether any of it is sound rather than silence; called on
  // the output's thread, it must never block.
  using Render = std::function<bool(std::int16_t* samples, std::size_t frames)>;

  virtual ~AudioOutput() = default;

  // Takes the format and the render function and checks that the device opens (closing it
  // again at once); false when it cannot be opened. Nothing is asked for until Start.
  virtual bool Open(int freq, int channels, Render render) = 0;
  // Opens the device and starts calling `render`; true when it runs already, false when the
  // device cannot be opened.
  virtual bool Start() = 0;
  // Stops calling `render` and closes the device, perhaps after returning; returns once no call
  // of `render` is running.
  virtual void Stop() = 0;
};

// The default sound device through SDL2 (PipeWire, PulseAudio, ALSA, or SDL_AUDIODRIVER).
std::unique_ptr<AudioOutput> MakeSdlOutput();
// No sound: a clock that consumes frames at the real rate.
std::unique_ptr<AudioOutput> MakeNullOutput();

}  // namespace mv::engine

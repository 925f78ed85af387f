#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace mv::engine {

// Where mixed sound goes: asks for interleaved 16-bit frames at its own pace.
class AudioOutput {
 public:
  // Fills `frames` frames and tells whether any of it is sound rather than silence; called on
  // the output's thread, it must never block.
  using Render = std::function<bool(std::int16_t* samples, std::size_t frames)>;

  virtual ~AudioOutput() = default;

  // Opens the output and starts calling `render`; false when the device cannot be opened.
  virtual bool Open(int freq, int channels, Render render) = 0;
  // Stops asking for frames and writes nothing until Resume.
  virtual void Hold() = 0;
  // Asks for frames again; false when the device cannot be opened again.
  virtual bool Resume() = 0;
};

// The default sound device through SDL2 (PipeWire, PulseAudio, ALSA, or SDL_AUDIODRIVER).
std::unique_ptr<AudioOutput> MakeSdlOutput();
// No sound: a clock that consumes frames at the real rate.
std::unique_ptr<AudioOutput> MakeNullOutput();

}  // namespace mv::engine

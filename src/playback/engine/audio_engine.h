#pragma once

#include <memory>

#include "playback/audio_library.h"

namespace mv {

// The program's own audio engine: libcurl for network input, FFmpeg for demuxing and decoding,
// SDL2 (or a clock, for device 0) for output.
std::unique_ptr<AudioLibrary> CreateAudioEngine();

}  // namespace mv

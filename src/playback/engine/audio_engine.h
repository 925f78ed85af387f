#pragma once

#include <memory>

#include "playback/audio_library.h"

namespace mv {

// The program's own audio engine: libcurl for network input, FFmpeg for demuxing and decoding,
// a stream on the Pulse server that answers, else SDL2 (or a clock, for device 0), for output.
std::unique_ptr<AudioLibrary> CreateAudioEngine();

}  // namespace mv

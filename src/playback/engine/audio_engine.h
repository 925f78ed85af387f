#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "playback/audio_library.h"

namespace mv {

// Sees what the mixer sends to the output, as it sends it: `frames` interleaved 16-bit stereo
// frames at the rate of Init. Runs on the output's thread, so it must never block.
using MixTap = std::function<void(const std::int16_t* samples, std::size_t frames)>;

// The program's own audio engine: libcurl for network input, FFmpeg for demuxing and decoding,
// a stream on the Pulse server that answers, else SDL2 (or a clock, for device 0), for output;
// `tap`, when given, sees every mixed period.
std::unique_ptr<AudioLibrary> CreateAudioEngine(MixTap tap = {});

}  // namespace mv

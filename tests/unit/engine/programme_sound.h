#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv::test {

// Programme-like sound, never a still spectrum: pink noise under a tone that changes note every
// half second, in phrases that swell and ebb by 6 dB over four seconds. Interleaved 16-bit
// stereo at `freq`; at `gainDb` 0 it measures about -20 LUFS.
std::vector<std::int16_t> ProgrammeSound(int freq, double seconds, double gainDb,
                                         unsigned seed = 1);

// Loudness measured by libebur128 over frames [from, to) of interleaved stereo `pcm`: the
// integrated loudness (LUFS) and the true peak (dBTP).
struct Loudness {
  double integratedLufs;
  double truePeakDbtp;
};
Loudness MeasureLoudness(const std::vector<std::int16_t>& pcm, int freq, std::size_t from,
                         std::size_t to);

}  // namespace mv::test

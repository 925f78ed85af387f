#pragma once

#include <cstdint>
#include <vector>

namespace mv {

// The alarm's own sound, for a station that gives none: a soft two-note chime ("ding-dong", E5
// then C5, bell-like partials, a gentle attack and a long decay) peaking at -12 dBFS, one cycle
// of kChimeCycleMs that starts and ends in silence, so it repeats without a click.
inline constexpr int kChimeRate = 44100;
inline constexpr int kChimeChannels = 2;
inline constexpr int kChimeCycleMs = 3000;

// One cycle as 16-bit interleaved stereo frames at kChimeRate, both channels alike. Generated,
// the same every time.
std::vector<std::int16_t> AlarmChimeCycle();

}  // namespace mv

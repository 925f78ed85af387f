#pragma once

#include <cstdint>
#include <optional>

namespace mv {

// The level tick's interval while a stream plays: the spectrum's frame rate.
inline constexpr int kLevelTickMs = 60;

// When the enabled level tick next needs to run, in milliseconds from now. Every interval while
// the stream plays or buffers, so the spectrum moves and resumes; while only the listening clock
// counts, when its caption next changes; never while nothing the tick shows would change or
// the window cannot be seen (hidden, minimised or covered: it is refreshed at once when seen
// again). `streamActivity` is the audio library's ChannelIsActive of the current stream.
std::optional<int> NextLevelTickMs(bool windowSeen, std::uint32_t streamActivity,
                                   std::optional<std::uint32_t> clockChangeMs);

}  // namespace mv

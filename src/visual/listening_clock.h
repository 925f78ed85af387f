#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "playback/tick_clock.h"

namespace mv {

// How long the current station has been listened to. The time is recomputed from the tick clock
// on every call; nothing counts in between, so a missed tick loses nothing.
class ListeningClock {
 public:
  explicit ListeningClock(const TickClock& clock) : m_clock(clock) {}

  // A station was chosen: the next period starts when its stream is first found playing.
  void Reset() {
    m_start.reset();
    m_heldAt.reset();
  }

  // While held (the connection is being made again) the time stands still; it counts on from
  // there once released.
  void Hold(bool held);

  // Playback that knows its own start (Flash) records it now.
  void RecordStart() { m_start = m_clock.Now(); }

  // The caption of the listening-time label for this tick. The first tick that finds the stream
  // playing records the start. Until a start is recorded the caption is "00:00:00".
  std::string Update(bool streamPlaying);

  std::optional<std::uint32_t> StartTick() const { return m_start; }

  // Milliseconds until the caption next changes; none while no start is recorded, when it
  // stays "00:00:00".
  std::optional<std::uint32_t> MsUntilChange() const;

 private:
  // The elapsed time now, or where it stands while held.
  std::uint32_t Elapsed() const;

  const TickClock& m_clock;
  std::optional<std::uint32_t> m_start;
  std::optional<std::uint32_t> m_heldAt;
};

// The displayed second, in ticks.
inline constexpr std::uint32_t kListeningSecondMs = 999;

// "hh:mm:ss" for an elapsed tick count. The displayed second is 999 ticks, the minute 59 940 and
// the hour 3 596 400, and the hours wrap after 24: the player has always counted this way.
std::string FormatListeningTime(std::uint32_t elapsedMs);

}  // namespace mv

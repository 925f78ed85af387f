#include "visual/listening_clock.h"

#include <cstdio>

namespace mv {

std::string ListeningClock::Update(bool streamPlaying) {
  if (streamPlaying && !m_start) {
    m_start = m_clock.Now();
  }
  if (!m_start) {
    return FormatListeningTime(0);
  }
  return FormatListeningTime(Elapsed());
}

void ListeningClock::Hold(bool held) {
  if (held && m_start && !m_heldAt) {
    m_heldAt = m_clock.Now();
  } else if (!held && m_heldAt) {
    // The held time does not count: the start moves on by it.
    *m_start += m_clock.Now() - *m_heldAt;
    m_heldAt.reset();
  }
}

std::uint32_t ListeningClock::Elapsed() const {
  // Unsigned 32-bit subtraction gives the right difference across a wrap of the count.
  return m_heldAt.value_or(m_clock.Now()) - *m_start;
}

std::optional<std::uint32_t> ListeningClock::MsUntilChange() const {
  if (!m_start || m_heldAt) {
    return std::nullopt;
  }
  // Minutes and hours are whole numbers of the 999 ms second, so every change falls on one.
  return kListeningSecondMs - Elapsed() % kListeningSecondMs;
}

std::string FormatListeningTime(std::uint32_t elapsedMs) {
  const unsigned hours = (elapsedMs / 3596400U) % 24U;
  const unsigned minutes = (elapsedMs / 59940U) % 60U;
  const unsigned seconds = (elapsedMs / kListeningSecondMs) % 60U;
  char text[9];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", hours, minutes, seconds);
  return text;
}

}  // namespace mv

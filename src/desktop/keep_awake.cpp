/*
 * Combines the user's wish with the player's state and holds the sleep inhibitor while both call
 * for it; a change of either one ends in Settle.
 */
#include "desktop/keep_awake.h"

namespace mv {

bool IsHeardOrComing(PlayerState state) {
  switch (state) {
    case PlayerState::kConnecting:
    case PlayerState::kBuffering:
    case PlayerState::kPlaying:
    case PlayerState::kReconnecting:
    case PlayerState::kStalled:
      return true;
    case PlayerState::kStopped:
    case PlayerState::kPaused:
    case PlayerState::kFailed:
      return false;
  }
  return false;
}

// The snapshot covers a player that is already running, since the callback acts on state changes
// alone. m_receiver is declared last, so the members its callback uses are built before it.
KeepAwake::KeepAwake(RadioPlayer& player, bool wanted)
    : m_wanted(wanted),
      m_heard(IsHeardOrComing(player.Snapshot().state)),
      m_receiver(player, [this](PlayerChanges changes, const PlayerSnapshot& now) {
        if (!(changes & kStateChanged)) return;
        m_heard = IsHeardOrComing(now.state);
        Settle();
      }) {
  Settle();
}

void KeepAwake::SetWanted(bool on) {
  m_wanted = on;
  Settle();
}

void KeepAwake::Settle() {
  // The inhibitor asks only when its wish changes.
  if (m_wanted && m_heard) {
    m_inhibitor.Hold();
  } else {
    m_inhibitor.Release();
  }
}

}  // namespace mv

/*
 * Runs calls posted from other threads in the thread this object lives in, and drives a player's
 * ticks with a timer whose period the player sets.
 */
#include "window/player_thread.h"

#include <QMetaObject>

namespace mv {

PlayerThread::PlayerThread() = default;

std::function<void(std::function<void()>)> PlayerThread::Poster() {
  return [this](std::function<void()> call) {
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
  };
}

void PlayerThread::Tick(RadioPlayer& player) {
  connect(&m_tick, &QTimer::timeout, this, [&player] { player.Tick(); });
  player.SetHeartbeat([this](int periodMs) {
    // Zero stops the ticks; an unchanged period leaves the timer alone, since a restart would put
    // off the next tick.
    if (periodMs == 0) {
      m_tick.stop();
    } else if (!m_tick.isActive() || m_tick.interval() != periodMs) {
      m_tick.start(periodMs);
    }
  });
}

}  // namespace mv

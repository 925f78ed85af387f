#include "window/player_thread.h"

#include <QMetaObject>

namespace mv {

PlayerThread::PlayerThread() {
  m_tick.setInterval(RadioPlayer::kTickMs);
}

std::function<void(std::function<void()>)> PlayerThread::Poster() {
  return [this](std::function<void()> call) {
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
  };
}

void PlayerThread::Tick(RadioPlayer& player) {
  connect(&m_tick, &QTimer::timeout, this, [&player] { player.Tick(); });
  player.SetHeartbeat([this](bool on) {
    if (!on) {
      m_tick.stop();
    } else if (!m_tick.isActive()) {
      m_tick.start();
    }
  });
}

}  // namespace mv

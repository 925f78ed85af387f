#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "playback/radio_player.h"

namespace mv {

// The player's thread as the player sees it: calls posted to it from any thread run here through
// the event loop, and the player's heartbeat comes at the period the player asks for.
class PlayerThread final : public QObject {
  Q_OBJECT

 public:
  PlayerThread();

  // What RadioPlayerSetup::post needs. Only for players that this object outlives.
  std::function<void(std::function<void()>)> Poster();
  // Ticks `player`, which this object outlives, while the player asks for its heartbeat.
  void Tick(RadioPlayer& player);

 private:
  QTimer m_tick;
};

}  // namespace mv

#pragma once

#include "desktop/sleep_inhibitor.h"
#include "playback/radio_player.h"

namespace mv {

// Keeps the machine awake while a station is heard or about to be (connecting, filling its
// buffer, reconnecting), as long as the user wants it ("Çalarken uykuya geçme", KeepAwake in
// melodivanta.ini): it holds a sleep inhibitor then and lets it go when playback stops, pauses or
// fails, or when the user no longer wants it. A listener of the player; lives on its thread.
class KeepAwake {
 public:
  KeepAwake(RadioPlayer& player, bool wanted);

  void SetWanted(bool on);

 private:
  void Settle();

  SleepInhibitor m_inhibitor;
  bool m_wanted;
  bool m_heard = false;
  PlayerReceiver m_receiver;
};

// Whether a station in this state is heard, or about to be.
bool IsHeardOrComing(PlayerState state);

}  // namespace mv

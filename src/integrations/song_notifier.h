#pragma once

#include <functional>
#include <string>

#include "playback/radio_player.h"

namespace mv {

// Tells the desktop that a new song plays. Failures (no notification service) are not reported:
// a notification is a courtesy.
class SongNotifier {
 public:
  virtual ~SongNotifier() = default;

  // `title` plays now on `station` (both UTF-8): the notification replaces the one before.
  virtual void SongChanged(const std::string& station, const std::string& title) = 0;
};

// Where the window stands when a song changes.
struct SongNoticeContext {
  bool optionOn = false;      // the user asked for notifications on "Ayarlar"
  bool windowShown = false;   // the window is visible and not minimised (or in the tray)
  bool windowActive = false;  // the window has the focus: the user sees the song line
  bool hasTitle = false;      // the station named a song
};

// Whether a song change is notified: when the option is on and the user does not see the window's
// own song line, that is never while the window is unfolded and in front.
bool ShouldNotifySong(const SongNoticeContext& context);

// The song notifications as a listener of the player: each title heard is told to the
// notifier when the rule allows. `window` tells where the window stands and whether the user
// asked for notifications (hasTitle is filled in here).
class SongNotices {
 public:
  SongNotices(RadioPlayer& player, SongNotifier& notifier,
              std::function<SongNoticeContext()> window);

 private:
  SongNotifier& m_notifier;
  std::function<SongNoticeContext()> m_window;
  PlayerReceiver m_receiver;
};

}  // namespace mv

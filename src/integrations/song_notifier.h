#pragma once

#include <string>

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

}  // namespace mv

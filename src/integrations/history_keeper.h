#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "integrations/song_history.h"
#include "playback/radio_player.h"

namespace mv {

// The song history as a listener of the player: every title heard goes into it. A file that
// cannot be read or written is told once through `showError` (later failures are logged), and
// the entries stay.
class HistoryKeeper {
 public:
  HistoryKeeper(RadioPlayer& player, std::string path, std::function<std::int64_t()> wallClock,
                std::function<void(const std::string&)> showError);

  // Reads the file; one that cannot be read is told and the history starts empty.
  void Load();
  SongHistory& History() { return m_history; }
  // `changed` runs after every entry added or the file read (the history page).
  void SetChangeHandler(std::function<void()> changed) { m_changed = std::move(changed); }

 private:
  void Add(const std::string& station, const std::string& title);
  void Failed(const std::string& text);
  void Tell(const std::string& text);

  SongHistory m_history;
  std::function<std::int64_t()> m_wallClock;
  std::function<void(const std::string&)> m_showError;
  std::function<void()> m_changed;
  bool m_warned = false;
  PlayerReceiver m_receiver;
};

}  // namespace mv

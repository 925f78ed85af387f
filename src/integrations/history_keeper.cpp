#include "integrations/history_keeper.h"

#include "base/file_io.h"
#include "base/log.h"

namespace mv {

HistoryKeeper::HistoryKeeper(RadioPlayer& player, std::string path,
                             std::function<std::int64_t()> wallClock,
                             std::function<void(const std::string&)> showError)
    : m_history(std::move(path)),
      m_wallClock(std::move(wallClock)),
      m_showError(std::move(showError)),
      m_receiver(player, [this](PlayerChanges changes, const PlayerSnapshot& now) {
        if ((changes & kSongAnnounced) && now.songIsTitle) Add(now.station.StationName, now.song);
      }) {}

void HistoryKeeper::Load() {
  try {
    // Moving it aside was logged where it happened; the user hears of it once.
    if (const std::optional<SetAsideFile> moved = m_history.Load()) Tell(moved->Message());
  } catch (const FileError& error) {
    Failed(error.what());
  }
  if (m_changed) m_changed();
}

void HistoryKeeper::Add(const std::string& station, const std::string& title) {
  try {
    m_history.Add(station, title, m_wallClock());
  } catch (const FileError& error) {
    // The entry stays and reaches the file with the next save; one message is enough.
    Failed(error.what());
  }
  if (m_changed) m_changed();
}

void HistoryKeeper::Failed(const std::string& text) {
  LogError("listening", text);
  Tell(text);
}

void HistoryKeeper::Tell(const std::string& text) {
  if (!m_warned) {
    m_warned = true;
    m_showError(text);
  }
}

}  // namespace mv

#pragma once

#include <string>
#include <utility>
#include <vector>

#include "integrations/song_notifier.h"

namespace mv {

// Keeps every song it is told of, as (station, title), for tests.
class FakeSongNotifier final : public SongNotifier {
 public:
  void SongChanged(const std::string& station, const std::string& title) override {
    m_songs.emplace_back(station, title);
  }

  const std::vector<std::pair<std::string, std::string>>& Songs() const { return m_songs; }

 private:
  std::vector<std::pair<std::string, std::string>> m_songs;
};

}  // namespace mv

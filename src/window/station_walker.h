#pragma once

#include <QObject>
#include <functional>

#include "catalogue/station_table.h"
#include "catalogue/station_walk.h"
#include "playback/radio_player.h"

class QTableView;

namespace mv {

class StationModel;

// Previous and Next through the favourites as their view shows them, or, while there are
// none, through the catalogue's view as it stands (searched and sorted): from the playing
// station to its neighbour, round past either end, and play it there. Until Watch is called
// there is nowhere to go.
class StationWalker final : public QObject, public StationSteps {
  Q_OBJECT

 public:
  StationWalker(const RadioPlayer& player, StationTable& favourites, StationTable& catalogue,
                std::function<void(StationTable&)> playRow, QObject* parent = nullptr);

  // The views over the favourites and the catalogue.
  void Watch(QTableView* favouritesView, QTableView* catalogueView);

  bool CanStep(StationStep step) const override;
  void Step(StationStep step) override;
  void SetChangeListener(std::function<void()> listener) override {
    m_listener = std::move(listener);
  }

 private:
  struct List {
    StationTable* table = nullptr;
    StationModel* model = nullptr;
    int count = 0;
  };
  List Walked() const;
  std::optional<int> PlayingPlace(const List& list) const;

  const RadioPlayer& m_player;
  StationTable& m_favourites;
  StationTable& m_catalogue;
  std::function<void(StationTable&)> m_playRow;
  StationModel* m_favouritesModel = nullptr;
  StationModel* m_catalogueModel = nullptr;
  std::function<void()> m_listener;
};

}  // namespace mv

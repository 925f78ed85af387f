/*
 * Turns a request for the previous or next station into a row to play. Each request picks the list
 * afresh, finds the playing station's row in it and has StepThroughList choose the target, so no
 * position is kept between calls. View rows and table positions are separate numberings, and the
 * model converts between them.
 */
#include "window/station_walker.h"

#include <QTableView>
#include <vector>

#include "window/station_model.h"

namespace mv {

StationWalker::StationWalker(const RadioPlayer& player, StationTable& favourites,
                             StationTable& catalogue, std::function<void(StationTable&)> playRow,
                             QObject* parent)
    : QObject(parent),
      m_player(player),
      m_favourites(favourites),
      m_catalogue(catalogue),
      m_playRow(std::move(playRow)) {}

void StationWalker::Watch(QTableView* favouritesView, QTableView* catalogueView) {
  // The cast gives null for a view with no StationModel, and Walked then passes over that list.
  m_favouritesModel = qobject_cast<StationModel*>(favouritesView->model());
  m_catalogueModel = qobject_cast<StationModel*>(catalogueView->model());
  for (StationModel* model : {m_favouritesModel, m_catalogueModel}) {
    if (model == nullptr) continue;
    // The listener is looked up when a signal arrives, so it may be set before or after Watch.
    auto changed = [this] {
      if (m_listener) m_listener();
    };
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model, &QAbstractItemModel::modelReset, this, changed);
    connect(model, &QAbstractItemModel::layoutChanged, this, changed);
  }
}

StationWalker::List StationWalker::Walked() const {
  if (m_favouritesModel != nullptr && m_favouritesModel->rowCount() > 0) {
    return {&m_favourites, m_favouritesModel, m_favouritesModel->rowCount()};
  }
  if (m_catalogueModel != nullptr) {
    return {&m_catalogue, m_catalogueModel, m_catalogueModel->rowCount()};
  }
  return {};
}

std::optional<int> StationWalker::PlayingPlace(const List& list) const {
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(list.count));
  for (int row = 0; row < list.count; ++row) {
    // Index i of `order` stands for view row i, so a place found in it can go straight back
    // through positionOfRow.
    order.push_back(list.table->visibleRow(list.model->positionOfRow(row)));
  }
  // A negative row means the view does not show the table's current position; no hint is passed
  // then.
  const int hint = list.model->rowOfPosition(list.table->currentPosition());
  return PlaceOfStation(list.table->rows(), order, m_player.Snapshot().station,
                        hint >= 0 ? std::optional<int>(hint) : std::nullopt);
}

bool StationWalker::CanStep(StationStep step) const {
  const List list = Walked();
  // With two stations or more there is always a neighbour: only a list of one needs to know
  // whether its station is the one playing.
  const std::optional<int> playing = list.count == 1 ? PlayingPlace(list) : std::nullopt;
  return StepThroughList(list.count, playing, step).has_value();
}

void StationWalker::Step(StationStep step) {
  const List list = Walked();
  // A default List has null pointers, which PlayingPlace would dereference.
  if (list.count == 0) return;
  const std::optional<int> to = StepThroughList(list.count, PlayingPlace(list), step);
  if (!to) return;
  // m_playRow receives only the table, so the chosen row must already be its current position.
  list.table->setCurrentPosition(list.model->positionOfRow(*to));
  m_playRow(*list.table);
}

}  // namespace mv

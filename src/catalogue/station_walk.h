#pragma once

// Previous and Next through a list of stations in the order the user sees it.

#include <functional>
#include <optional>
#include <vector>

#include "catalogue/current_station.h"
#include "catalogue/station_rows.h"

namespace mv {

enum class StationStep { kPrevious, kNext };

// The place one step from the playing station's in a list of `count` stations, round past
// either end. From a station the list does not hold (`playing` none) Next goes to the first
// place and Previous to the last. None where there is nowhere to go: an empty list, or one that
// holds only the playing station.
std::optional<int> StepThroughList(int count, std::optional<int> playing, StationStep step);

// The place of `station` in `order` (stored rows of `rows`, as the list shows them), matched by
// name and code: `hint` (the list's current place) when it holds the station, since a list may
// hold a station twice, else the first place that does.
std::optional<int> PlaceOfStation(const StationRows& rows, const std::vector<int>& order,
                                  const CurrentStation& station, std::optional<int> hint);

// Previous and Next as the window offers them to its menus and the desktop's media keys.
class StationSteps {
 public:
  virtual ~StationSteps() = default;
  virtual bool CanStep(StationStep step) const = 0;
  // Plays the station one step away; does nothing where CanStep says no.
  virtual void Step(StationStep step) = 0;
  // `listener` runs when what CanStep says may have changed for a reason other than the
  // player's (stations added, removed, searched or sorted).
  virtual void SetChangeListener(std::function<void()> listener) = 0;
};

}  // namespace mv

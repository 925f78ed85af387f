/*
 * Finds where Previous and Next lead in a list of stations, and where a given station sits in that
 * list. PlaceOfStation returns a place or none, the form StepThroughList takes for the playing
 * station.
 */
#include "catalogue/station_walk.h"

#include "lang/cp1254.h"

namespace mv {

std::optional<int> StepThroughList(int count, std::optional<int> playing, StationStep step) {
  const bool inList = playing && *playing >= 0 && *playing < count;
  if (count <= 0 || (inList && count == 1)) return std::nullopt;
  if (!inList) return step == StationStep::kNext ? 0 : count - 1;
  // Going back adds count - 1 rather than subtracting 1, so the sum stays positive for the
  // remainder. With 5 stations, Previous from 0 gives (0 + 4) % 5 = 4 and Next from 4 gives 5 % 5
  // = 0.
  const int delta = step == StationStep::kNext ? 1 : count - 1;
  return (*playing + delta) % count;
}

std::optional<int> PlaceOfStation(const StationRows& rows, const std::vector<int>& order,
                                  const CurrentStation& station, std::optional<int> hint) {
  // The rows keep code page 1254: the station's texts are turned once, not every row's.
  const std::string name = Utf8ToCp1254(station.StationName);
  const std::string code = Utf8ToCp1254(station.StationCode);
  auto holds = [&](int place) {
    const int row = order[static_cast<std::size_t>(place)];
    return rows.text(row, StationField::kRadyoAdi) == name &&
           rows.text(row, StationField::kRadyoKodu) == code;
  };
  const int count = static_cast<int>(order.size());
  if (station.StationName.empty()) return std::nullopt;
  if (hint && *hint >= 0 && *hint < count && holds(*hint)) return hint;
  for (int place = 0; place < count; ++place) {
    if (holds(place)) return place;
  }
  return std::nullopt;
}

}  // namespace mv

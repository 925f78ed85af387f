#pragma once

#include <string>

#include "catalogue/current_station.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_table.h"

namespace mv {

// Copies the current row of a station table into the current station, unscrambling its stream
// and web addresses. Every field but the stream address is cleared first; the address of a row
// without one is cleared as well, so that such a row cannot play the previous station under its
// name. On an empty table only the clearing happens and false is returned. An empty web address
// becomes `serviceHost`.
bool TakeStationFromRow(const StationTable& table, const ScrambleKeys& keys,
                        const std::string& serviceHost, CurrentStation& station);

}  // namespace mv

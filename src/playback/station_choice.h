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

// The volume bar's position for a master volume: percent, halves to the even neighbour, kept
// within 0 to 100.
int VolumeBarPosition(float volume);
// The master volume for a position of the volume bar.
float VolumeOfBar(int position);

}  // namespace mv

#pragma once

#include "app/program_paths.h"

namespace mv {

// When the data folder holds no catalogue file yet and the program was installed with a starter
// catalogue, copies it there (atomically), so that a new user sees stations at the first start.
// An existing catalogue file, even an empty one (which asks for a download), is never touched.
// True when it copied; false when nothing was needed or installed, or the copy failed, in which
// case the start goes on as any first start without a catalogue.
bool PlaceStarterCatalogue(const ProgramPaths& paths);

}  // namespace mv

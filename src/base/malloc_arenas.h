#pragma once

namespace mv {

// Lets the program's threads share two malloc arenas instead of glibc's one per thread that
// allocates (up to eight per core): each arena keeps the memory its thread freed, so a player
// with a dozen threads held about a megabyte it no longer used. Called first thing in main,
// before any thread starts.
void ShareMallocArenas();

}  // namespace mv

#pragma once

#include "catalogue/scrambler.h"
#include "catalogue/station_rows.h"

namespace mv::bench {

// How many stations the catalogue benchmarks use: MV_BENCH_STATIONS, 100,000 by default.
int BenchStationCount();

// A catalogue of `count` made-up stations with Turkish names, cities and genres, scrambled 40 to
// 62 byte addresses and the directory's columns (a logo address for four in five); the same rows
// on every run.
StationRows GenerateCatalogue(int count, const ScrambleKeys& keys);

}  // namespace mv::bench

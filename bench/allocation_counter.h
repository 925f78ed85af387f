#pragma once

#include <cstddef>

namespace mv::bench {

// Heap bytes in use, counted by this program's replacement of operator new and delete.
std::size_t HeapInUse();
// The most heap in use since the last reset.
std::size_t HeapPeak();
void ResetHeapPeak();

}  // namespace mv::bench

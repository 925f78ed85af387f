/*
 * Replaces the global operator new and delete so that each block's usable size joins a running
 * total and leaves it when freed, while the highest total is kept until the next reset.
 */
#include "allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace mv::bench {
namespace {

std::atomic<std::size_t> g_inUse{0};
std::atomic<std::size_t> g_peak{0};

void* Allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  // The usable size can exceed the request, and Free can ask malloc for it again without a stored
  // header.
  std::size_t now = g_inUse += ::malloc_usable_size(p);
  std::size_t peak = g_peak.load();
  // A failed exchange reloads peak, so the loop ends once another thread has stored a higher one.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void Free(void* p) {
  if (p == nullptr) return;
  g_inUse -= ::malloc_usable_size(p);
  std::free(p);
}

}  // namespace

std::size_t HeapInUse() {
  return g_inUse;
}
std::size_t HeapPeak() {
  return g_peak;
}
void ResetHeapPeak() {
  g_peak = g_inUse.load();
}

}  // namespace mv::bench

void* operator new(std::size_t size) {
  return mv::bench::Allocate(size);
}
void* operator new[](std::size_t size) {
  return mv::bench::Allocate(size);
}
void operator delete(void* p) noexcept {
  mv::bench::Free(p);
}
void operator delete[](void* p) noexcept {
  mv::bench::Free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  mv::bench::Free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  mv::bench::Free(p);
}

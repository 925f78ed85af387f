/*
 * Moves bytes from a writing thread to a reading one through a ring in memory, or through a
 * time-shift store while one is set. Write sleeps on m_writable until there is room and Read on
 * m_readable until there is data, so a call that changes what either waits for has to notify it.
 * Methods ending in Locked expect m_mutex to be held already. Bytes in memory are older than those
 * in the store, so Read empties the ring first. Cancel is final: nothing clears its flag.
 */
#include "playback/engine/byte_buffer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "playback/time_shift_store.h"

namespace mv::engine {

ByteBuffer::ByteBuffer(std::size_t capacity) : m_data(capacity), m_limit(capacity) {}

std::size_t ByteBuffer::FillLocked() const {
  return MemoryFill() + (m_store ? static_cast<std::size_t>(m_store->BytesBehind()) : 0);
}

// The bound grows with time: with a base of 1000 bytes and 100 bytes a second, a fill under 1200
// has room two seconds after BoundStore. A base of SIZE_MAX means no bound.
bool ByteBuffer::StoreHasRoomLocked(std::chrono::steady_clock::time_point now) const {
  if (m_storeBase == SIZE_MAX) return true;
  const double seconds = std::chrono::duration<double>(now - m_storeBoundAt).count();
  const double bound =
      static_cast<double>(m_storeBase) + seconds * static_cast<double>(m_storeBytesPerSecond);
  return static_cast<double>(FillLocked()) < bound;
}

// Solves the bound for the moment when one byte more than the present fill is allowed. With base
// 1000, rate 100 and a fill of 1199, ahead is 200, so the time is two seconds after BoundStore.
// Without a rate the bound stands still and time alone never makes room.
std::chrono::steady_clock::time_point ByteBuffer::StoreRoomAtLocked() const {
  if (m_storeBytesPerSecond == 0) return std::chrono::steady_clock::time_point::max();
  const double ahead = static_cast<double>(FillLocked() + 1 - std::min(FillLocked(), m_storeBase));
  return m_storeBoundAt + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(
                                  ahead / static_cast<double>(m_storeBytesPerSecond)));
}

bool ByteBuffer::Write(const std::uint8_t* data, std::size_t size) {
  std::unique_lock lock(m_mutex);
  while (size > 0) {
    if (m_store && !m_cancelled && !StoreHasRoomLocked(std::chrono::steady_clock::now())) {
      // Ahead of what the reader or the pause needs: wait as a live writer does.
      m_waiting = size;
      const auto until = StoreRoomAtLocked();
      auto ready = [&] {
        return m_cancelled || m_store == nullptr ||
               StoreHasRoomLocked(std::chrono::steady_clock::now());
      };
      if (until == std::chrono::steady_clock::time_point::max()) {
        m_writable.wait(lock, ready);
      } else {
        m_writable.wait_until(lock, until, ready);
      }
      m_waiting = 0;
      continue;
    }
    // A failed append clears m_store, and the same bytes then go into the emptied ring below.
    if (m_store && !m_cancelled && AppendToStoreLocked(data, size)) {
      return true;
    }
    m_waiting = size;
    // A time shift that begins meanwhile takes the rest: the paused reader frees no room.
    m_writable.wait(lock, [&] {
      return m_cancelled || m_store != nullptr ||
             (!m_segmentEnded && !m_finished && RoomLocked() >= WantedLocked());
    });
    m_waiting = 0;
    if (m_cancelled) {
      return false;
    }
    if (m_store) {
      continue;
    }
    std::size_t n = std::min(size, RoomLocked());
    // Copies in at most two runs: in a ring of 10 with m_written at 8, 5 bytes go to places 8 and
    // 9, then 0 to 2.
    for (std::size_t i = 0; i < n;) {
      std::size_t at = m_written % m_data.size();
      std::size_t run = std::min(n - i, m_data.size() - at);
      std::copy_n(data + i, run, m_data.begin() + static_cast<std::ptrdiff_t>(at));
      m_written += run;
      i += run;
    }
    m_writtenTotal += static_cast<std::int64_t>(n);
    data += n;
    size -= n;
    m_readable.notify_all();
  }
  return true;
}

bool ByteBuffer::AppendToStoreLocked(const std::uint8_t* data, std::size_t size) {
  std::uint64_t before = m_store->BytesBehind();
  int error = 0;
  if (!m_store->Append(data, size, error)) {
    StoreFailedLocked();
    return false;
  }
  // The store dropped its oldest bytes to make room: those in memory are older still.
  if (m_store->BytesBehind() < before + size) {
    // From 900 bytes, adding 200 without a drop gives 1100, and a smaller figure leads here.
    // Keeping the ring would leave a gap between its bytes and the store's, so they count as
    // taken.
    m_takenTotal += static_cast<std::int64_t>(MemoryFill());
    m_taken = m_written;
  }
  m_writtenTotal += static_cast<std::int64_t>(size);
  m_readable.notify_all();
  return true;
}

std::size_t ByteBuffer::Read(std::uint8_t* data, std::size_t size) {
  std::unique_lock lock(m_mutex);
  m_readable.wait(lock, [&] {
    bool ended = m_segmentEnded || m_finished;
    // The hold is released inside the wait, and an ended segment releases it too, since the fill
    // might then never be reached.
    if (m_hold > 0 && (FillLocked() >= m_hold || ended)) {
      m_hold = 0;
    }
    return m_cancelled || m_jumped || (m_hold == 0 && (FillLocked() > 0 || ended));
  });
  if (m_cancelled || m_jumped) {
    return 0;
  }
  // One call takes from the ring or from the store, not both, so it may return less than asked
  // while more is buffered.
  std::size_t n = std::min(size, MemoryFill());
  for (std::size_t i = 0; i < n;) {
    std::size_t at = m_taken % m_data.size();
    std::size_t run = std::min(n - i, m_data.size() - at);
    std::copy_n(m_data.begin() + static_cast<std::ptrdiff_t>(at), run, data + i);
    m_taken += run;
    i += run;
  }
  if (n == 0 && m_store) {
    n = m_store->Read(data, size);
  }
  m_takenTotal += static_cast<std::int64_t>(n);
  if (m_waiting > 0 && (m_store ? StoreHasRoomLocked(std::chrono::steady_clock::now())
                                : RoomLocked() >= WantedLocked())) {
    m_writable.notify_all();
  }
  return n;
}

void ByteBuffer::ShiftInto(TimeShiftStore* store) {
  std::lock_guard lock(m_mutex);
  m_store = store;
  // A writer waiting for room goes on into the store.
  m_writable.notify_all();
}

void ByteBuffer::BoundStore(std::size_t base, std::uint64_t bytesPerSecond) {
  std::lock_guard lock(m_mutex);
  m_storeBase = base;
  m_storeBytesPerSecond = bytesPerSecond;
  m_storeBoundAt = std::chrono::steady_clock::now();
  m_writable.notify_all();
}

void ByteBuffer::JumpToLive(std::size_t keep) {
  std::lock_guard lock(m_mutex);
  std::size_t inStore = 0;
  if (m_store) {
    m_store->JumpToLive(keep);
    inStore = static_cast<std::size_t>(m_store->BytesBehind());
  }
  // The store's bytes are the newest, so memory keeps just what they lack: with keep 100, 60 in
  // the store and 70 in memory, 40 stay.
  std::size_t memoryKept = std::min(MemoryFill(), keep - std::min(keep, inStore));
  m_takenTotal += static_cast<std::int64_t>(MemoryFill() - memoryKept);
  m_taken = m_written - memoryKept;
  m_jumped = true;
  m_readable.notify_all();
  m_writable.notify_all();
}

void ByteBuffer::StoreFailedLocked() {
  // The store logged why. What it held cannot be trusted to follow on: play on from live.
  m_store = nullptr;
  m_takenTotal += static_cast<std::int64_t>(MemoryFill());
  m_taken = m_written;
  m_jumped = true;
  m_readable.notify_all();
}

bool ByteBuffer::TakeJump() {
  std::lock_guard lock(m_mutex);
  return std::exchange(m_jumped, false);
}

std::size_t ByteBuffer::Fill() const {
  std::lock_guard lock(m_mutex);
  return FillLocked();
}

void ByteBuffer::SetLimit(std::size_t limit) {
  std::lock_guard lock(m_mutex);
  // At least 1: with a limit of 0 there would never be room in memory.
  m_limit = std::clamp<std::size_t>(limit, 1, m_data.size());
  m_writable.notify_all();
}

std::size_t ByteBuffer::Limit() const {
  std::lock_guard lock(m_mutex);
  return m_limit;
}

void ByteBuffer::Hold(std::size_t fill) {
  std::lock_guard lock(m_mutex);
  // The writer stops filling memory at the limit, so a higher hold could not be met from there.
  m_hold = std::min(fill, m_limit);
  m_readable.notify_all();
  m_writable.notify_all();
}

bool ByteBuffer::Held() const {
  std::lock_guard lock(m_mutex);
  return m_hold > 0;
}

// Read still hands out what is buffered before it returns 0 for the end.
void ByteBuffer::EndSegment() {
  std::lock_guard lock(m_mutex);
  m_segmentEnded = true;
  m_readable.notify_all();
}

// Unread bytes in memory are dropped but counted as taken, and clearing m_segmentEnded lets a
// writer into the ring again.
bool ByteBuffer::NextSegment() {
  std::lock_guard lock(m_mutex);
  m_takenTotal += static_cast<std::int64_t>(MemoryFill());
  m_taken = m_written;
  m_segmentEnded = false;
  m_writable.notify_all();
  return !m_finished && !m_cancelled;
}

void ByteBuffer::Finish() {
  std::lock_guard lock(m_mutex);
  m_finished = true;
  m_readable.notify_all();
  m_writable.notify_all();
}

void ByteBuffer::Cancel() {
  std::lock_guard lock(m_mutex);
  m_cancelled = true;
  m_readable.notify_all();
  m_writable.notify_all();
}

std::int64_t ByteBuffer::Written() const {
  std::lock_guard lock(m_mutex);
  return m_writtenTotal;
}

std::int64_t ByteBuffer::Taken() const {
  std::lock_guard lock(m_mutex);
  return m_takenTotal;
}

bool ByteBuffer::Finished() const {
  std::lock_guard lock(m_mutex);
  return m_finished;
}

}  // namespace mv::engine

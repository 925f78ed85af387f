#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace mv {
class TimeShiftStore;
}

namespace mv::engine {

// The download buffer between the network thread and the decoder: a bounded byte FIFO whose
// data comes in segments, one per connection. The reader sees the end of each segment as an end
// of file and moves on with NextSegment; Finish ends the last one. Once shifted into a time-shift
// store (a paused live stream), every new byte goes to the store, so the writer never waits:
// the reader takes what memory held first, then the store.
class ByteBuffer {
 public:
  explicit ByteBuffer(std::size_t capacity);

  // Waits for room (up to the limit) and appends every byte; false once cancelled.
  bool Write(const std::uint8_t* data, std::size_t size);
  // Waits for at least one byte and takes up to `size`; 0 at the end of the segment, or once
  // cancelled. While held (see Hold) it also waits for the fill to reach `holdUntil`.
  std::size_t Read(std::uint8_t* data, std::size_t size);

  // The fill at which the writer waits, at most the capacity.
  void SetLimit(std::size_t limit);
  std::size_t Limit() const;
  // Makes Read wait until `fill` bytes are buffered (or the segment ended): refilling after a
  // stall. Released by itself once reached.
  void Hold(std::size_t fill);
  bool Held() const;

  // From now on every written byte goes into `store` (kept by the caller until the buffer is
  // gone or Unshift); the bytes in memory stay ahead of them. Until BoundStore the writer never
  // waits.
  void ShiftInto(TimeShiftStore* store);
  // How far the shifted writer may run ahead of the reader before it waits, as a live buffer's
  // limit holds a live writer back: a fill of `base` bytes, and `bytesPerSecond` more for every
  // second from now (a paused stream's store takes what the pause needs at the stream's rate,
  // not all a faster-than-real-time server sends).
  void BoundStore(std::size_t base, std::uint64_t bytesPerSecond = 0);
  // Drops what is buffered but the newest `keep` bytes. Read gives nothing until the reader
  // takes the jump with TakeJump, so that its decoder opens again on the live bytes.
  void JumpToLive(std::size_t keep);
  // True once after a jump to live (JumpToLive, or a store that failed).
  bool TakeJump();
  // The bytes buffered, in memory and in the store.
  std::size_t Fill() const;

  void EndSegment();    // the connection ended; the writer then waits until NextSegment
  bool NextSegment();   // the reader goes on to the next segment; false once finished
  void Finish();        // no more segments
  void Cancel();        // wakes and ends every wait

  std::int64_t Written() const;  // bytes ever appended
  std::int64_t Taken() const;    // bytes ever read
  bool Finished() const;

 private:
  std::size_t MemoryFill() const { return m_written - m_taken; }
  std::size_t FillLocked() const;
  // Adds the bytes to the store; false when it failed, which ends the time shift.
  bool AppendToStoreLocked(const std::uint8_t* data, std::size_t size);
  // A store that cannot take more ends the time shift: playing goes on live from memory.
  void StoreFailedLocked();
  // Whether the shifted writer may append now; else, with a growing bound, when it may.
  bool StoreHasRoomLocked(std::chrono::steady_clock::time_point now) const;
  std::chrono::steady_clock::time_point StoreRoomAtLocked() const;
  // Below the limit; none when a lowered limit left the buffer fuller.
  std::size_t RoomLocked() const { return MemoryFill() < m_limit ? m_limit - MemoryFill() : 0; }
  // A writer that found the buffer full goes on once a quarter of it is free (or all it has
  // left to write fits), not after every read: it wakes a few times a second, not per packet.
  // A held reader waits for the fill, so then any room will do.
  std::size_t WantedLocked() const {
    return m_hold > 0 ? 1 : std::min(m_waiting, std::max<std::size_t>(m_limit / 4, 1));
  }

  // -- All the following fields are protected by m_mutex.
  mutable std::mutex m_mutex;
  std::condition_variable m_readable;
  std::condition_variable m_writable;
  std::vector<std::uint8_t> m_data;
  std::size_t m_limit;
  std::size_t m_hold = 0;
  std::size_t m_waiting = 0;  // the bytes a waiting writer still has to write
  std::int64_t m_writtenTotal = 0;
  std::int64_t m_takenTotal = 0;
  std::size_t m_written = 0;  // ring positions, counted up; the index is modulo the capacity
  std::size_t m_taken = 0;
  bool m_segmentEnded = false;
  bool m_finished = false;
  bool m_cancelled = false;
  // Set by a jump to live until the reader takes it; Read gives nothing meanwhile.
  bool m_jumped = false;
  TimeShiftStore* m_store = nullptr;
  // The shifted writer's bound (BoundStore): none until set.
  std::size_t m_storeBase = SIZE_MAX;
  std::uint64_t m_storeBytesPerSecond = 0;
  std::chrono::steady_clock::time_point m_storeBoundAt;
};

}  // namespace mv::engine

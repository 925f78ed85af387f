#pragma once

// Threads: Append runs on one writer thread (the stream's network thread), Read on the
// decoder's, the queries on the window's. One private lock guards the positions; the bytes are
// written and read with pwrite and pread outside it. A read that a write overtook meanwhile is
// dropped, so a reader never gets bytes the writer replaced.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace mv {

// The paused radio's store: the stream's bytes as they arrive, in a file that is a ring of a
// fixed length (the setting's minutes at the stream's byte rate). The file never grows past that
// length: once full, each new byte replaces the oldest. The file has no name from its creation
// (O_TMPFILE, or a name removed at once where the file system has none), so neither an end nor a
// crash leaves it behind.
class TimeShiftStore {
 public:
  // A store of `capacity` bytes in `folder`; null with `error` set (errno) when it cannot be made.
  static std::unique_ptr<TimeShiftStore> Create(const std::filesystem::path& folder,
                                                std::uint64_t capacity, int& error);
  // The length of `minutes` of a stream of `bitsPerSecond`.
  static std::uint64_t CapacityFor(int minutes, std::uint32_t bitsPerSecond);

  ~TimeShiftStore();
  TimeShiftStore(const TimeShiftStore&) = delete;
  TimeShiftStore& operator=(const TimeShiftStore&) = delete;

  // Adds the newest bytes. When the reader is so far behind that its bytes are dropped, it
  // continues from the oldest byte kept. False (errno in `error`) when the write failed; the
  // store then holds what it held before.
  bool Append(const void* data, std::size_t size, int& error);
  // Copies up to `size` bytes from the read position on and moves past them; 0 when the reader
  // is live (nothing newer stored) or on a read error.
  std::size_t Read(void* out, std::size_t size);
  // The bytes between the read position and the newest byte.
  std::uint64_t BytesBehind() const;
  // The read position moves to `keep` bytes before the newest byte (never back): playing is
  // live again, with that much in hand.
  void JumpToLive(std::uint64_t keep = 0);

  std::uint64_t Capacity() const { return m_capacity; }
  // The file's size on disk, never above Capacity().
  std::uint64_t FileBytes() const;

 private:
  TimeShiftStore(int fd, std::uint64_t capacity);

  const int m_fd;
  const std::uint64_t m_capacity;

  // -- The positions (counted in stream bytes since the start) are protected by m_mutex.
  mutable std::mutex m_mutex;
  std::uint64_t m_written = 0;
  std::uint64_t m_read = 0;
};

// How far behind live the info line says playing is: "−02:13" (a minus sign, minutes and
// seconds; hours first from an hour on), or "" when live.
std::string BehindLiveText(std::uint64_t bytesBehind, std::uint32_t bitsPerSecond);

}  // namespace mv

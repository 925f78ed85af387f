#include "playback/engine/byte_buffer.h"

#include <algorithm>

namespace mv::engine {

ByteBuffer::ByteBuffer(std::size_t capacity) : m_data(capacity), m_limit(capacity) {}

bool ByteBuffer::Write(const std::uint8_t* data, std::size_t size) {
  std::unique_lock lock(m_mutex);
  while (size > 0) {
    m_waiting = size;
    m_writable.wait(lock, [&] {
      return m_cancelled || (!m_segmentEnded && !m_finished && RoomLocked() >= WantedLocked());
    });
    m_waiting = 0;
    if (m_cancelled) {
      return false;
    }
    std::size_t n = std::min(size, RoomLocked());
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

std::size_t ByteBuffer::Read(std::uint8_t* data, std::size_t size) {
  std::unique_lock lock(m_mutex);
  m_readable.wait(lock, [&] {
    bool ended = m_segmentEnded || m_finished;
    if (m_hold > 0 && (FillLocked() >= m_hold || ended)) {
      m_hold = 0;
    }
    return m_cancelled || (m_hold == 0 && (FillLocked() > 0 || ended));
  });
  if (m_cancelled) {
    return 0;
  }
  std::size_t n = std::min(size, FillLocked());
  for (std::size_t i = 0; i < n;) {
    std::size_t at = m_taken % m_data.size();
    std::size_t run = std::min(n - i, m_data.size() - at);
    std::copy_n(m_data.begin() + static_cast<std::ptrdiff_t>(at), run, data + i);
    m_taken += run;
    i += run;
  }
  m_takenTotal += static_cast<std::int64_t>(n);
  if (m_waiting > 0 && RoomLocked() >= WantedLocked()) {
    m_writable.notify_all();
  }
  return n;
}

void ByteBuffer::SetLimit(std::size_t limit) {
  std::lock_guard lock(m_mutex);
  m_limit = std::clamp<std::size_t>(limit, 1, m_data.size());
  m_writable.notify_all();
}

std::size_t ByteBuffer::Limit() const {
  std::lock_guard lock(m_mutex);
  return m_limit;
}

void ByteBuffer::Hold(std::size_t fill) {
  std::lock_guard lock(m_mutex);
  m_hold = std::min(fill, m_limit);
  m_readable.notify_all();
  m_writable.notify_all();
}

bool ByteBuffer::Held() const {
  std::lock_guard lock(m_mutex);
  return m_hold > 0;
}

void ByteBuffer::EndSegment() {
  std::lock_guard lock(m_mutex);
  m_segmentEnded = true;
  m_readable.notify_all();
}

bool ByteBuffer::NextSegment() {
  std::lock_guard lock(m_mutex);
  m_takenTotal += static_cast<std::int64_t>(FillLocked());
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

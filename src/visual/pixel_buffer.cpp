/*
 * Implements the clipped drawing and copying of a picture held as one row-major vector. The
 * drawing operations limit their coordinates to the picture before turning them into an index,
 * because Index itself checks nothing.
 */
#include "visual/pixel_buffer.h"

#include <algorithm>
#include <cstring>

namespace mv {

PixelBuffer::PixelBuffer(int width, int height)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), PixelOf(0)) {
}

void PixelBuffer::SetPixel(int x, int y, std::uint32_t pixel) {
  if (x >= 0 && x < m_width && y >= 0 && y < m_height) {
    m_pixels[Index(x, y)] = pixel;
  }
}

void PixelBuffer::FillRect(int left, int top, int right, int bottom, std::uint32_t pixel) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, m_width);
  bottom = std::min(bottom, m_height);
  // A rectangle wholly beside the picture would give std::fill an end before its start. An empty
  // height needs no test, as the loop then does not run.
  if (left >= right) {
    return;
  }
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = m_pixels.data() + Index(left, y);
    std::fill(row, row + (right - left), pixel);
  }
}

bool PixelBuffer::CopyFrom(const PixelBuffer& source) {
  const int width = std::min(m_width, source.m_width);
  const int height = std::min(m_height, source.m_height);
  if (width <= 0) {
    return false;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
  bool changed = false;
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = m_pixels.data() + Index(0, y);
    const std::uint32_t* sourceRow = source.m_pixels.data() + source.Index(0, y);
    // Comparing first is what lets the result tell a new picture from a repeated one.
    if (std::memcmp(row, sourceRow, rowBytes) != 0) {
      std::memcpy(row, sourceRow, rowBytes);
      changed = true;
    }
  }
  return changed;
}

}  // namespace mv

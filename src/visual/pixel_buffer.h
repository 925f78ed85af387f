#pragma once

#include <cstdint>
#include <vector>

namespace mv {

// A colour as the skin gives it: 0x00BBGGRR.
using Colour = std::uint32_t;

// The pixel a colour becomes in a PixelBuffer: 0xFFRRGGBB, the layout QImage::Format_RGB32 reads.
constexpr std::uint32_t PixelOf(Colour colour) {
  return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// A picture of fixed size with 32-bit pixels, row after row. The storage is allocated once, at
// construction; every drawing operation is clipped to the picture, so no call writes outside it.
class PixelBuffer {
 public:
  // A negative size counts as 0. The pixels start black.
  PixelBuffer(int width, int height);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  std::uint32_t* Bits() { return m_pixels.data(); }
  const std::uint32_t* Bits() const { return m_pixels.data(); }

  // The pixel at x,y, which must lie inside the picture.
  std::uint32_t Pixel(int x, int y) const { return m_pixels[Index(x, y)]; }
  void SetPixel(int x, int y, std::uint32_t pixel);
  // Fills the rectangle from left,top to right,bottom; the right and bottom edges are excluded.
  void FillRect(int left, int top, int right, int bottom, std::uint32_t pixel);
  // Copies the top-left part of `source` that both pictures share onto this one at 0,0. Returns
  // whether any pixel of this picture changed.
  bool CopyFrom(const PixelBuffer& source);

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
           static_cast<std::size_t>(x);
  }

  int m_width;
  int m_height;
  std::vector<std::uint32_t> m_pixels;
};

}  // namespace mv

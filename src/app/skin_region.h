#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv {

// A rectangle with exclusive right and bottom edges.
struct RegionRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool operator==(const RegionRect&) const = default;
};

// A 24-bit picture: rows of blue, green, red bytes, `stride` bytes apart.
struct Bitmap24View {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
};

// A window shape: the bounding rectangle less the removed runs, one row high each.
struct SkinRegion {
  RegionRect bounds;
  std::vector<RegionRect> removed;

  // Whether a pixel lies inside the shape.
  bool Contains(int x, int y) const;
};

// Cuts the window's shape from its picture: every pixel of exactly the top-left pixel's colour
// lies outside. Each row is walked left to right; a run of key-coloured pixels is removed up to
// the first pixel of another colour, which stays, or up to the row's end.
SkinRegion CreateRegionFromBitmap(const Bitmap24View& bitmap);

}  // namespace mv

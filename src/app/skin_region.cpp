/*
 * Turns a picture into a window shape and tests points against it. CreateRegionFromBitmap gathers
 * the key-coloured runs as rectangles, and Contains accepts a point that is within the bounds and
 * in none of them.
 */
#include "app/skin_region.h"

#include <algorithm>
#include <cstring>

namespace mv {

bool SkinRegion::Contains(int x, int y) const {
  if (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom) {
    return false;
  }
  return std::none_of(removed.begin(), removed.end(), [&](const RegionRect& r) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  });
}

SkinRegion CreateRegionFromBitmap(const Bitmap24View& bitmap) {
  SkinRegion region;
  region.bounds = {0, 0, bitmap.width, bitmap.height};
  // Returns before the key colour is read, since an empty picture has no first pixel.
  if (bitmap.width <= 0 || bitmap.height <= 0) {
    return region;
  }
  std::uint8_t key[3];
  std::memcpy(key, bitmap.pixels, 3);
  for (int y = 0; y < bitmap.height; ++y) {
    const std::uint8_t* row = bitmap.pixels + static_cast<std::size_t>(y) * bitmap.stride;
    int runStart = -1;
    for (int x = 0; x < bitmap.width; ++x) {
      const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * 3;
      if (std::memcmp(pixel, key, 3) == 0) {
        if (runStart < 0) {
          runStart = x;
        }
      } else if (runStart >= 0) {
        // x is the first pixel that stays: key pixels 2 to 4 of row 7 give {2, 7, 5, 8}.
        region.removed.push_back({runStart, y, x, y + 1});
        runStart = -1;
      }
    }
    if (runStart >= 0) {
      region.removed.push_back({runStart, y, bitmap.width, y + 1});
    }
  }
  return region;
}

}  // namespace mv

/*
 * Computes the main window's position, its folded or unfolded height and its alpha, from the
 * arguments and fixed sizes alone.
 */
#include "app/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace mv {

WindowPlace BottomRight(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
  // A 420 by 122 window on a 1920 by 1080 screen gets left 1495 and top 916.
  return {screenWidth - (windowWidth + kRightMargin), screenHeight - (windowHeight + kBottomMargin),
          windowHeight};
}

WindowPlace InitialPlace(long long catalogueSize, int screenWidth, int screenHeight) {
  if (catalogueSize < 0) {
    return {kDesignLeft, kDesignTop, kDesignHeight};
  }
  int height = catalogueSize > 0 ? kFoldedHeight : kDesignHeight;
  return BottomRight(screenWidth, screenHeight, kWindowWidth, height);
}

int HeightAfterListToggle(int height) {
  return height == kUnfoldedHeight ? kFoldedHeight : kUnfoldedHeight;
}

std::uint8_t AlphaForTransparency(std::uint8_t percentage) {
  // Without the clamp, 101 would give -3, which the cast turns into 253, almost opaque.
  int clamped = std::min<int>(percentage, 100);
  return static_cast<std::uint8_t>(std::lround((100 - clamped) * 2.55));
}

}  // namespace mv

#pragma once

#include <cstdint>

namespace mv {

// The main window's sizes and the rule that puts it at the bottom right of the screen.
inline constexpr int kWindowWidth = 420;
inline constexpr int kDesignHeight = 413;
inline constexpr int kDesignLeft = 455;
inline constexpr int kDesignTop = 198;
inline constexpr int kFoldedHeight = 122;
inline constexpr int kUnfoldedHeight = 410;
inline constexpr int kRightMargin = 5;
inline constexpr int kBottomMargin = 42;  // room for a taskbar

struct WindowPlace {
  int left = 0;
  int top = 0;
  int height = 0;

  bool operator==(const WindowPlace&) const = default;
};

// The top-left corner that puts a window of this size at the bottom right of the whole screen.
WindowPlace BottomRight(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

// Where the window starts, by the catalogue file's size (-1 when the file does not exist): no
// catalogue keeps the design place; an empty one moves to the bottom right unfolded; a non-empty
// one starts folded at the bottom right.
WindowPlace InitialPlace(long long catalogueSize, int screenWidth, int screenHeight);

// The height a click on the list label leads to: folded from the unfolded height, else unfolded
// (the design height unfolds too).
int HeightAfterListToggle(int height);

// The constant alpha of a layered window for a transparency percentage (0 opaque, 100 invisible),
// rounded to the nearest of 0 to 255.
std::uint8_t AlphaForTransparency(std::uint8_t percentage);

}  // namespace mv

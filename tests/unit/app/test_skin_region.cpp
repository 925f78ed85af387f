/*
 * Checks how a 24-bit picture becomes the window's shape, a bounding rectangle from which the runs
 * of the key colour are removed. Pictures are drawn as text, turned into pixels by Picture, and
 * the resulting region is drawn back as text by Inside for comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/skin_region.h"

namespace mv {
namespace {

// A picture drawn as text: 'k' is the key colour (magenta), '.' white, 'b' blue, 'x' a magenta
// that differs from the key by one blue step.
struct Picture {
  // Three bytes for each pixel in the order blue, green, red, row after row with no padding. View
  // points into this vector, so the Picture has to outlive the view.
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;

  // Needs at least one row, and all rows as long as the first, which sets the width.
  explicit Picture(const std::vector<std::string>& rows) {
    height = static_cast<int>(rows.size());
    width = static_cast<int>(rows.front().size());
    for (const std::string& row : rows) {
      for (char c : row) {
        std::uint8_t b = 255, g = 255, r = 255;
        if (c == 'k') b = 255, g = 0, r = 255;
        if (c == 'x') b = 254, g = 0, r = 255;
        if (c == 'b') b = 200, g = 80, r = 20;
        pixels.insert(pixels.end(), {b, g, r});
      }
    }
  }
  Bitmap24View View() const {
    return {pixels.data(), width, height, static_cast<std::size_t>(width) * 3};
  }
};

std::vector<std::string> Inside(const SkinRegion& region) {
  std::vector<std::string> rows;
  // Right and bottom are exclusive, so a picture four pixels wide gives rows of four characters.
  for (int y = region.bounds.top; y < region.bounds.bottom; ++y) {
    std::string row;
    for (int x = region.bounds.left; x < region.bounds.right; ++x) {
      row += region.Contains(x, y) ? '#' : ' ';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(SkinRegion, Shapes) {
  struct Case {
    const char* what;
    std::vector<std::string> picture;
    std::vector<std::string> inside;
  } cases[] = {
      {"a unique top-left colour removes only that pixel",
       {"k...", "....", "...."},
       {" ###", "####", "####"}},
      {"a run followed by another colour: the first other pixel stays",
       {"kk.k", "bkkb", "xkkk"},
       {"  # ", "#  #", "#   "}},
      {"a whole key row is removed by the end-of-row rule",
       {"kkkk", "b..b", "kkkk"},
       {"    ", "####", "    "}},
      {"a near-key colour is not the key", {"kxk", "xxx"}, {" # ", "###"}},
  };
  for (const Case& c : cases) {
    Picture picture(c.picture);
    EXPECT_EQ(Inside(CreateRegionFromBitmap(picture.View())), c.inside) << c.what;
  }
}

TEST(SkinRegion, OneSubtractionPerRun) {
  Picture picture({"kk.kk.", "......", "k.k.kk"});
  SkinRegion region = CreateRegionFromBitmap(picture.View());
  EXPECT_EQ(region.bounds, (RegionRect{0, 0, 6, 3}));
  // One rectangle for each run, left to right and top to bottom, with exclusive right and bottom
  // edges. The "kk" at the start of row 0 is {0, 0, 2, 1}; the one that reaches the end of row 2
  // is closed at the width, 6.
  EXPECT_EQ(region.removed,
            (std::vector<RegionRect>{
                {0, 0, 2, 1}, {3, 0, 5, 1}, {0, 2, 1, 3}, {2, 2, 3, 3}, {4, 2, 6, 3}}));
}

TEST(SkinRegion, RowsAreReadWithTheirStride) {
  // Each row padded with two bytes that must never be read as pixels.
  std::vector<std::uint8_t> pixels = {255, 0,   255, 255, 255, 255, 9, 9,
                                      255, 255, 255, 255, 0,   255, 9, 9};
  // Two pixels take 6 bytes, but a row is 8 long. Stepping by 6 would start the second row on the
  // padding.
  SkinRegion region = CreateRegionFromBitmap({pixels.data(), 2, 2, 8});
  EXPECT_EQ(Inside(region), (std::vector<std::string>{" #", "# "}));
}

}  // namespace
}  // namespace mv

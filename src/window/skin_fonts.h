#pragma once

#include <QFont>

namespace mv {

// The window's fonts: Tahoma and Verdana where they are installed, else the closest sans-serif
// at hand. Sizes are character heights in pixels, so the captions fit their boxes everywhere.
QFont TahomaFont(int pixelSize, bool bold = false);
QFont VerdanaFont(int pixelSize, bool bold = false);

}  // namespace mv

#pragma once

#include <QImage>
#include <QRegion>

#include "app/skin_region.h"

namespace mv {

// The window shape of a picture, as a Qt region: the picture is taken at 24 bits per pixel.
SkinRegion RegionOfPicture(const QImage& picture);
QRegion ToQRegion(const SkinRegion& region);

// The skin's background picture.
QImage SkinBackground();

// The picture with everything outside its shape see-through, for a Wayland compositor: there a
// window has no shape to cut, so the window draws its own transparency.
QImage ClearedOutsideShape(const QImage& picture);

}  // namespace mv

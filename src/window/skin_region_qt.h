#pragma once

#include <QImage>
#include <QRegion>

#include "app/skin_region.h"

namespace mv {

// The window shape of a picture, as a Qt region: the picture is taken at 24 bits per pixel.
SkinRegion RegionOfPicture(const QImage& picture);
QRegion ToQRegion(const SkinRegion& region);

}  // namespace mv

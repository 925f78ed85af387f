/*
 * Turns a picture into a window shape and a shape into pixels. RegionOfPicture passes the
 * picture's bytes to the region builder, ToQRegion converts the removed runs into a Qt region, and
 * ClearedOutsideShape uses both to empty what lies outside.
 */
#include "window/skin_region_qt.h"

#include <QPainter>

#include <vector>

namespace mv {

SkinRegion RegionOfPicture(const QImage& picture) {
  QImage bitmap = picture.convertToFormat(QImage::Format_BGR888);
  // The builder reads through a bare pointer, so the converted copy must live through the call.
  // The stride is passed because Qt pads rows to four bytes: 10 pixels take 30 bytes but occupy
  // 32.
  return CreateRegionFromBitmap({bitmap.constBits(), bitmap.width(), bitmap.height(),
                                 static_cast<std::size_t>(bitmap.bytesPerLine())});
}

QImage SkinBackground() {
  return QImage(QStringLiteral(":/skin/background.png"));
}

QImage ClearedOutsideShape(const QImage& picture) {
  QImage cleared = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&cleared);
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.setClipRegion(QRegion(cleared.rect()) - ToQRegion(RegionOfPicture(picture)));
  painter.fillRect(cleared.rect(), Qt::transparent);
  return cleared;
}

QRegion ToQRegion(const SkinRegion& region) {
  // The kept spans of each row, built at once: the same shape as subtracting every removed run
  // from the bounds, without a region operation per run.
  std::vector<QRect> kept;
  // The single pass relies on runs sorted by row, then left to right. With bounds 0 to 10 and runs
  // 0-2 and 5-6, it keeps pixels 2-4 and 6-9.
  auto removed = region.removed.begin();
  for (int y = region.bounds.top; y < region.bounds.bottom; ++y) {
    int x = region.bounds.left;
    for (; removed != region.removed.end() && removed->top == y; ++removed) {
      if (removed->left > x) {
        kept.emplace_back(QPoint(x, y), QPoint(removed->left - 1, y));
      }
      x = removed->right;
    }
    if (x < region.bounds.right) {
      kept.emplace_back(QPoint(x, y), QPoint(region.bounds.right - 1, y));
    }
  }
  QRegion result;
  result.setRects(kept.data(), static_cast<int>(kept.size()));
  return result;
}

}  // namespace mv

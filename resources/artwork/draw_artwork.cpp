// Draws the player's skin: the background picture, the small button pictures and the program
// icon. Usage: draw_artwork OUTPUT_FOLDER
//
// The background is fully opaque. Everything outside the rounded frame is magenta, the key colour
// the window's shape is cut from, so the frame's outline is drawn without antialiasing: a blended
// edge pixel would be neither key nor frame and would show as a pink fringe.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <utility>

namespace {

const QColor kKey(255, 0, 255);
const QColor kFrameTop(58, 110, 180);
const QColor kFrameBottom(24, 58, 108);
const QColor kFrameEdge(12, 30, 60);
const QColor kFrameHighlight(120, 170, 230);
const QColor kPageBlue(60, 120, 200);

QPainterPath Rounded(const QRectF& r, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  return path;
}

// A recessed box: dark fill, a darker line along the top and left, a light one along the bottom
// and right, as if pressed into the frame.
void SunkenBox(QPainter& p, const QRect& r, const QColor& top, const QColor& bottom, qreal radius) {
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(160, 200, 245));
  p.drawPath(Rounded(QRectF(r).adjusted(-0.5, -0.5, 1.5, 1.5), radius + 1));
  p.setBrush(QColor(8, 18, 36));
  p.drawPath(Rounded(QRectF(r).adjusted(-1, -1, 0.5, 0.5), radius + 1));
  p.setBrush(fill);
  p.drawPath(Rounded(QRectF(r), radius));
}

void DrawBackground(const QString& file) {
  QImage img(424, 415, QImage::Format_RGB32);
  img.fill(kKey);
  QPainter p(&img);

  // The frame: 420 x 413, the window's size; the picture's last 4 columns and 2 rows stay key.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(kFrameEdge);
  p.drawRoundedRect(QRect(0, 0, 420, 413), 12, 12);
  QLinearGradient body(0, 0, 0, 413);
  body.setColorAt(0, kFrameTop);
  body.setColorAt(0.22, kFrameBottom);
  body.setColorAt(0.3, QColor(34, 76, 136));
  body.setColorAt(1, QColor(20, 48, 92));
  p.setBrush(body);
  p.drawRoundedRect(QRect(1, 1, 418, 411), 11, 11);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(
      QPen(QColor(kFrameHighlight.red(), kFrameHighlight.green(), kFrameHighlight.blue(), 150), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(1.5, 1.5, 417, 410), 10.5, 10.5);

  // Gloss over the upper half of the player bar.
  QLinearGradient gloss(0, 2, 0, 48);
  gloss.setColorAt(0, QColor(255, 255, 255, 70));
  gloss.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(gloss);
  p.drawPath(Rounded(QRectF(3, 3, 414, 46), 9));

  // Clock and spectrum box; its colour is the clock label's background (27, 27, 27).
  SunkenBox(p, QRect(8, 5, 107, 86), QColor(27, 27, 27), QColor(27, 27, 27), 5);
  p.setPen(QPen(QColor(58, 58, 58), 1));
  p.drawLine(QPointF(14, 27.5), QPointF(110, 27.5));
  p.drawLine(QPointF(14, 71.5), QPointF(110, 71.5));

  // Station and song box, with the light blue strip beneath it.
  SunkenBox(p, QRect(117, 5, 245, 86), QColor(14, 22, 36), QColor(10, 16, 26), 5);
  QLinearGradient strip(0, 66, 0, 91);
  strip.setColorAt(0, QColor(214, 232, 252));
  strip.setColorAt(1, QColor(168, 204, 242));
  p.setPen(Qt::NoPen);
  p.setBrush(strip);
  QPainterPath stripPath;
  stripPath.addRoundedRect(QRectF(117, 66, 245, 25), 5, 5);
  QPainterPath stripTop;
  stripTop.addRect(QRectF(117, 66, 245, 6));
  p.drawPath(stripPath.united(stripTop));
  p.setPen(QPen(QColor(90, 140, 200), 1));
  p.drawLine(QPointF(117, 66.5), QPointF(362, 66.5));

  // Button panel at the right.
  SunkenBox(p, QRect(365, 5, 50, 86), QColor(96, 156, 230), QColor(40, 96, 172), 5);

  // Banner strip.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(8, 18, 36));
  p.drawRect(QRect(13, 94, 400, 26));
  p.setBrush(Qt::white);
  p.drawRect(QRect(14, 95, 398, 24));

  // Page area: white, framed in blue.
  p.setBrush(kPageBlue);
  p.drawRect(QRect(12, 121, 402, 288));
  p.setBrush(QColor(150, 190, 235));
  p.drawRect(QRect(13, 122, 400, 286));
  p.setBrush(Qt::white);
  p.drawRect(QRect(14, 123, 398, 284));
  p.end();

  // The key colour also marks the top-left pixel, whatever the corner's drawing left there.
  img.setPixelColor(0, 0, kKey);
  img.save(file);
}

// A glossy rounded button face of the given colours.
void ButtonFace(QPainter& p, const QRectF& r, const QColor& light, const QColor& dark) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(dark.darker(170), 1));
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, light);
  fill.setColorAt(0.5, light.darker(115));
  fill.setColorAt(0.51, dark);
  fill.setColorAt(1, dark.lighter(125));
  p.setBrush(fill);
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  p.setPen(QPen(QColor(255, 255, 255, 110), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
}

QImage Transparent(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

void DrawMinimize(const QString& file) {
  QImage img = Transparent(21, 23);
  QPainter p(&img);
  ButtonFace(p, QRectF(0, 1, 21, 21), QColor(150, 200, 250), QColor(40, 100, 180));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(10, 30, 70, 120));
  p.drawRoundedRect(QRectF(5.5, 15, 11, 3), 1, 1);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(5, 14, 11, 3), 1, 1);
  p.end();
  img.save(file);
}

void DrawClose(const QString& file) {
  QImage img = Transparent(21, 23);
  QPainter p(&img);
  ButtonFace(p, QRectF(0, 1, 21, 21), QColor(250, 150, 130), QColor(190, 40, 30));
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(90, 10, 10, 120), 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(7, 8.5), QPointF(14, 15.5));
  p.drawLine(QPointF(14, 8.5), QPointF(7, 15.5));
  p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(7, 7.5), QPointF(14, 14.5));
  p.drawLine(QPointF(14, 7.5), QPointF(7, 14.5));
  p.end();
  img.save(file);
}

// A speaker in dark blue with a white halo, readable on the dark and on the light boxes.
void Speaker(QPainter& p) {
  QPainterPath body;
  body.moveTo(2, 6);
  body.lineTo(5, 6);
  body.lineTo(9, 2.5);
  body.lineTo(9, 13.5);
  body.lineTo(5, 10);
  body.lineTo(2, 10);
  body.closeSubpath();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(255, 255, 255, 200), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(body);
  p.setPen(QPen(QColor(18, 70, 130), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(27, 88, 156));
  p.drawPath(body);
}

void DrawSpeaker(const QString& file) {
  QImage img = Transparent(16, 16);
  QPainter p(&img);
  Speaker(p);
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 2; ++i) {
    QRectF arc(6 - 3 * i, 5 - 3 * i, 6 + 6 * i, 6 + 6 * i);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(arc, -50 * 16, 100 * 16);
    p.setPen(QPen(QColor(27, 88, 156), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(arc, -50 * 16, 100 * 16);
  }
  p.end();
  img.save(file);
}

void DrawSpeakerMuted(const QString& file) {
  QImage img = Transparent(16, 16);
  QPainter p(&img);
  Speaker(p);
  p.setPen(QPen(QColor(255, 255, 255, 200), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10.5, 5.5), QPointF(14.5, 10.5));
  p.drawLine(QPointF(14.5, 5.5), QPointF(10.5, 10.5));
  p.setPen(QPen(QColor(200, 30, 30), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10.5, 5.5), QPointF(14.5, 10.5));
  p.drawLine(QPointF(14.5, 5.5), QPointF(10.5, 10.5));
  p.end();
  img.save(file);
}

// The player bar's play and stop button: the window buttons' blue face, with a white triangle
// or square over a faint shadow, so that it reads on the light strip it sits on.
void DrawPlayStop(const QString& file, bool play) {
  QImage img = Transparent(20, 20);
  QPainter p(&img);
  ButtonFace(p, QRectF(0, 0, 20, 20), QColor(150, 200, 250), QColor(40, 100, 180));
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  const QPolygonF triangle({QPointF(7, 5), QPointF(15, 10), QPointF(7, 15)});
  const QRectF square(6, 6, 8, 8);
  for (const auto& [offset, colour] : {std::pair{QPointF(0.5, 1), QColor(10, 30, 70, 120)},
                                       std::pair{QPointF(0, 0), QColor(Qt::white)}}) {
    p.setBrush(colour);
    if (play) {
      p.drawPolygon(triangle.translated(offset));
    } else {
      p.drawRoundedRect(square.translated(offset), 1, 1);
    }
  }
  p.end();
  img.save(file);
}

void DrawFoldArrow(const QString& file) {
  QImage img = Transparent(17, 18);
  QPainter p(&img);
  ButtonFace(p, QRectF(0, 0, 17, 18), QColor(150, 200, 250), QColor(40, 100, 180));
  p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(4.5, 11), QPointF(8.5, 6.5), QPointF(12.5, 11)}));
  p.end();
  img.save(file);
}

// The update button's face: the label's full 121 x 20, with circling arrows at the left where
// the caption's seven leading blanks leave room.
void DrawUpdate(const QString& file) {
  QImage img = Transparent(121, 20);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient fill(0, 0, 0, 20);
  fill.setColorAt(0, QColor(226, 240, 255));
  fill.setColorAt(1, QColor(170, 206, 244));
  p.setPen(QPen(QColor(70, 120, 185), 1));
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(0.5, 0.5, 120, 19), 4, 4);
  QPen arrow(QColor(30, 110, 60), 2, Qt::SolidLine, Qt::FlatCap);
  p.setPen(arrow);
  p.setBrush(Qt::NoBrush);
  QRectF circle(6, 4, 12, 12);
  p.drawArc(circle, 30 * 16, 150 * 16);
  p.drawArc(circle, 210 * 16, 150 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 110, 60));
  p.drawPolygon(QPolygonF({QPointF(15, 1.5), QPointF(19.5, 6.5), QPointF(13.5, 7.5)}));
  p.drawPolygon(QPolygonF({QPointF(9, 18.5), QPointF(4.5, 13.5), QPointF(10.5, 12.5)}));
  p.end();
  img.save(file);
}

// The drop-down lists' arrow.
void DrawDropArrow(const QString& file) {
  QImage img = Transparent(9, 6);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(27, 88, 156));
  p.drawPolygon(QPolygonF({QPointF(0.5, 0.5), QPointF(8.5, 0.5), QPointF(4.5, 5.5)}));
  p.end();
  img.save(file);
}

void DrawIcon(const QString& file, int size) {
  QImage img = Transparent(size, size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(size / 64.0, size / 64.0);
  QRadialGradient disc(QPointF(24, 18), 50);
  disc.setColorAt(0, QColor(130, 190, 250));
  disc.setColorAt(1, QColor(20, 60, 130));
  p.setPen(QPen(QColor(10, 30, 70), 2));
  p.setBrush(disc);
  p.drawEllipse(QRectF(3, 3, 58, 58));
  // Two notes under radio waves.
  p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(14, 9, 36, 24), 30 * 16, 120 * 16);
  p.drawArc(QRectF(22, 15, 20, 12), 30 * 16, 120 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 214, 40));
  p.drawEllipse(QRectF(17, 40, 11, 8));
  p.drawEllipse(QRectF(34, 36, 11, 8));
  p.setPen(QPen(QColor(255, 214, 40), 3.2, Qt::SolidLine, Qt::SquareCap));
  p.drawLine(QPointF(26.5, 44), QPointF(26.5, 27));
  p.drawLine(QPointF(43.5, 40), QPointF(43.5, 23));
  p.drawLine(QPointF(26.5, 27), QPointF(43.5, 23));
  p.end();
  img.save(file);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_artwork OUTPUT_FOLDER\n");
    return 2;
  }
  QDir out(QString::fromLocal8Bit(argv[1]));
  out.mkpath(QStringLiteral("."));
  DrawBackground(out.filePath(QStringLiteral("background.png")));
  DrawMinimize(out.filePath(QStringLiteral("minimize.png")));
  DrawClose(out.filePath(QStringLiteral("close.png")));
  DrawClose(out.filePath(QStringLiteral("about_close.png")));
  DrawSpeaker(out.filePath(QStringLiteral("speaker.png")));
  DrawSpeakerMuted(out.filePath(QStringLiteral("speaker_muted.png")));
  DrawPlayStop(out.filePath(QStringLiteral("play.png")), true);
  DrawPlayStop(out.filePath(QStringLiteral("stop.png")), false);
  DrawFoldArrow(out.filePath(QStringLiteral("fold_up.png")));
  DrawUpdate(out.filePath(QStringLiteral("update.png")));
  DrawDropArrow(out.filePath(QStringLiteral("drop_arrow.png")));
  for (int size : {16, 32, 48, 256}) {
    DrawIcon(out.filePath(QStringLiteral("icon_%1.png").arg(size)), size);
  }
  return 0;
}

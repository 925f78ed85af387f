/*
 * Draws a red disc that is visible only while a recording is reported, and turns a left click into
 * StopAsked without stopping anything itself.
 */
#include "window/recording_dot.h"

#include <QMouseEvent>
#include <QPainter>

namespace mv {

RecordingDot::RecordingDot(QWidget* parent) : QWidget(parent) {
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
  // An explicit hide keeps the dot hidden when its parent is shown.
  hide();
}

void RecordingDot::SetRecording(bool recording) {
  setVisible(recording);
}

void RecordingDot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xE0, 0x10, 0x10));
  painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

void RecordingDot::mouseReleaseEvent(QMouseEvent* event) {
  // Pressing on the dot and releasing outside it cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit StopAsked();
  }
}

}  // namespace mv

/*
 * Paints a box from an image that wraps the pixel buffer's own memory, so whatever was drawn into
 * Target() appears at the next paint event, which Show() requests.
 */
#include "window/spectrum_view.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace mv {

// m_image points into m_target, so m_target must stay declared before it.
SpectrumView::SpectrumView(QWidget* box)
    : QObject(box),
      m_box(box),
      m_target(box->width(), box->height()),
      m_image(reinterpret_cast<const uchar*>(m_target.Bits()), m_target.Width(), m_target.Height(),
              m_target.Width() * static_cast<int>(sizeof(std::uint32_t)), QImage::Format_RGB32) {
  box->installEventFilter(this);
}

void SpectrumView::Show() {
  m_box->update();
}

bool SpectrumView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_box && event->type() == QEvent::Paint) {
    QPainter painter(m_box);
    painter.drawImage(0, 0, m_image);
    // Returning true keeps the box's own paint handler from running over the frame.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace mv

#include "window/spectrum_view.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace mv {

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

void SpectrumView::SetIdlePicture(const QImage& picture) {
  // A little room at the edges; a small icon is not blown up past twice its size.
  const QSize room(m_box->width() - 4, m_box->height() - 4);
  const QSize fitted = picture.size().scaled(room, Qt::KeepAspectRatio);
  m_idlePicture = picture.isNull() ? QImage()
                                   : picture.scaled(fitted.boundedTo(picture.size() * 2),
                                                    Qt::KeepAspectRatio, Qt::SmoothTransformation);
  Show();
}

bool SpectrumView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_box && event->type() == QEvent::Paint) {
    QPainter painter(m_box);
    painter.drawImage(0, 0, m_image);
    const std::uint32_t* pixels = m_target.Bits();
    const std::size_t count =
        static_cast<std::size_t>(m_target.Width()) * static_cast<std::size_t>(m_target.Height());
    // Black everywhere (cleared, or bars fallen silent): nothing is drawn.
    if (!m_idlePicture.isNull() && std::all_of(pixels, pixels + count, [](std::uint32_t pixel) {
          return (pixel & 0x00FFFFFFu) == 0;
        })) {
      painter.drawImage((m_box->width() - m_idlePicture.width()) / 2,
                        (m_box->height() - m_idlePicture.height()) / 2, m_idlePicture);
    }
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace mv

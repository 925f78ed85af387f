#include "window/spectrum_view.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "window/window_sight.h"
#include "window/x_window_pixels.h"

namespace mv {

SpectrumView::SpectrumView(QWidget* box)
    : QObject(box),
      m_box(box),
      m_target(box->width(), box->height()),
      m_image(reinterpret_cast<const uchar*>(m_target.Bits()), m_target.Width(), m_target.Height(),
              m_target.Width() * static_cast<int>(sizeof(std::uint32_t)), QImage::Format_RGB32),
      m_sight(new WindowSight(
          box->window(), [this](bool seen) { SightChanged(seen); },
          // What Qt draws again comes from its own copy of the window, which the pixels put
          // straight onto the window never reached.
          [this] { m_box->update(); })) {
  // The box covers its rectangle whole: what lies under it is never painted for it.
  box->setAttribute(Qt::WA_OpaquePaintEvent);
  box->installEventFilter(this);
}

SpectrumView::~SpectrumView() = default;

bool SpectrumView::Seen() const {
  return m_sight->Seen();
}

void SpectrumView::Show() {
  if (!Seen()) {
    m_unseenFrame = true;
    return;
  }
  if (!m_box->isVisible()) return;
  // The idle picture is drawn by Qt; it changes only when the bars come or go.
  if ((!m_idlePicture.isNull() && Idle()) || !PutOnWindow()) m_box->update();
}

void SpectrumView::SetIdlePicture(const QImage& picture) {
  // A little room at the edges; a small icon is not blown up past twice its size.
  const QSize room(m_box->width() - 4, m_box->height() - 4);
  const QSize fitted = picture.size().scaled(room, Qt::KeepAspectRatio);
  m_idlePicture = picture.isNull() ? QImage()
                                   : picture.scaled(fitted.boundedTo(picture.size() * 2),
                                                    Qt::KeepAspectRatio, Qt::SmoothTransformation);
  m_box->update();
}

bool SpectrumView::Idle() const {
  // Black everywhere (cleared, or bars fallen silent): nothing is drawn.
  const std::uint32_t* pixels = m_target.Bits();
  const std::size_t count =
      static_cast<std::size_t>(m_target.Width()) * static_cast<std::size_t>(m_target.Height());
  return std::all_of(pixels, pixels + count,
                     [](std::uint32_t pixel) { return (pixel & 0x00FFFFFFu) == 0; });
}

bool SpectrumView::PutOnWindow() {
  QWidget* window = m_box->window();
  QWindow* handle = window->windowHandle();
  if (handle == nullptr || handle->handle() == nullptr) return false;
  // Asked once for each window Qt makes; where pixels cannot go straight on, Qt paints.
  if (handle->winId() != m_pixelsWindow) {
    m_pixelsWindow = handle->winId();
    m_pixels = XWindowPixels::For(window);
  }
  if (!m_pixels) return false;
  m_pixels->Put(m_target, m_box->mapTo(window, QPoint(0, 0)));
  ++m_framesShown;
  return true;
}

void SpectrumView::SightChanged(bool seen) {
  if (!seen) return;
  if (m_unseenFrame) {
    m_unseenFrame = false;
    m_box->update();
  }
  if (m_seenAgain) m_seenAgain();
}

void SpectrumView::Paint() {
  QPainter painter(m_box);
  painter.drawImage(0, 0, m_image);
  if (!m_idlePicture.isNull() && Idle()) {
    painter.drawImage((m_box->width() - m_idlePicture.width()) / 2,
                      (m_box->height() - m_idlePicture.height()) / 2, m_idlePicture);
  }
  ++m_framesShown;
}

bool SpectrumView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_box && event->type() == QEvent::Paint) {
    Paint();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace mv

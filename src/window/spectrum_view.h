#pragma once

#include <QImage>
#include <QObject>

#include "visual/pixel_buffer.h"

class QWidget;

namespace mv {

// Shows a fixed pixel buffer in a widget that has no painting of its own: each repaint of the
// widget draws the buffer, so the widget shows the last frame copied into it. The image reads
// the buffer's memory directly; nothing is copied or allocated per frame.
class SpectrumView final : public QObject {
 public:
  // Watches `box`, which must outlive this object; the buffer takes the box's size.
  explicit SpectrumView(QWidget* box);

  // The pixels the box shows; the spectrum draws into them.
  PixelBuffer& Target() { return m_target; }
  const PixelBuffer& Target() const { return m_target; }
  // Asks for the box to be repainted with the buffer's new contents.
  void Show();
  // The picture the box shows while nothing is drawn in the buffer (it is all black: cleared, or
  // bars fallen silent), fitted into the box once here; a null image shows the buffer alone.
  void SetIdlePicture(const QImage& picture);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* m_box;
  PixelBuffer m_target;
  QImage m_image;
  QImage m_idlePicture;
};

}  // namespace mv

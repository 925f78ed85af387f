#pragma once

#include <QtGui/qwindowdefs.h>

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

#include "visual/pixel_buffer.h"

class QWidget;

namespace mv {

class WindowSight;
class XWindowPixels;

// Shows a fixed pixel buffer in a widget that has no painting of its own. A new frame costs
// what it shows: nothing while the box's window cannot be seen (hidden, minimised, unmapped or
// fully covered), and otherwise the box's own rectangle alone: on an X server the pixels go
// straight onto the window, elsewhere Qt repaints the box, which is opaque, so nothing under
// it is painted again. The image reads the buffer's memory directly; nothing is copied or
// allocated per frame.
class SpectrumView final : public QObject {
  Q_OBJECT

 public:
  // Watches `box`, which must outlive this object; the buffer takes the box's size.
  explicit SpectrumView(QWidget* box);
  ~SpectrumView() override;

  // The pixels the box shows; the spectrum draws into them.
  PixelBuffer& Target() { return m_target; }
  const PixelBuffer& Target() const { return m_target; }
  // Shows the buffer's new contents, once the box can be seen.
  void Show();

  // Whether the box's window can be seen at all.
  bool Seen() const;
  // Runs each time the box's window can be seen again, after the box shows its latest frame.
  void SetSeenAgain(std::function<void()> seenAgain) { m_seenAgain = std::move(seenAgain); }

  // The picture the box shows while nothing is drawn in the buffer (it is all black: cleared, or
  // bars fallen silent), fitted into the box once here; a null image shows the buffer alone.
  void SetIdlePicture(const QImage& picture);

  // How many frames reached the screen: painted by Qt or put onto the window.
  int FramesShown() const { return m_framesShown; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Idle() const;
  void Paint();
  // Puts the buffer onto the X window; false where that cannot be done.
  bool PutOnWindow();
  void SightChanged(bool seen);

  QWidget* m_box;
  PixelBuffer m_target;
  QImage m_image;
  QImage m_idlePicture;
  WindowSight* m_sight;
  std::unique_ptr<XWindowPixels> m_pixels;
  WId m_pixelsWindow = 0;
  std::function<void()> m_seenAgain;
  // A frame came while the box could not be seen.
  bool m_unseenFrame = false;
  int m_framesShown = 0;
};

}  // namespace mv

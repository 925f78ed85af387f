#pragma once

#include <QPoint>
#include <cstdint>
#include <memory>

#include "visual/pixel_buffer.h"

class QWidget;
struct xcb_connection_t;

namespace mv {

// Qt's connection to the X server; nullptr where the program is no X client (Wayland, offscreen).
xcb_connection_t* XConnection();

// Puts a picture straight onto a top-level widget's X window, in one request that needs no
// reply. Qt's painting of a widget waits first for the X server to have read the shared memory
// of the last frame (a round trip, and a wake-up of two threads, for every frame); a small box
// redrawn 16 times a second costs less sent over the socket. The window's own painting stays
// as it was: whatever Qt paints there later draws the same picture.
class XWindowPixels {
 public:
  // Nothing where the window is not on an X server, its pixels are not 32 bits wide or it is
  // scaled (a device pixel ratio other than 1).
  static std::unique_ptr<XWindowPixels> For(QWidget* window);
  ~XWindowPixels();
  XWindowPixels(const XWindowPixels&) = delete;
  XWindowPixels& operator=(const XWindowPixels&) = delete;

  // The X window the pixels go to. A widget's own winId() may name a window Qt has since made
  // anew (for another kind of surface): the QWindow's is the one on the screen.
  std::uint32_t Window() const { return m_window; }
  // `pixels` at `at`, in the window's coordinates; the server clips to the window.
  void Put(const PixelBuffer& pixels, QPoint at);

 private:
  XWindowPixels(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth);

  xcb_connection_t* m_connection;
  std::uint32_t m_window;
  std::uint32_t m_gc;
  std::uint8_t m_depth;
};

}  // namespace mv

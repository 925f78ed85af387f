/*
 * Sends pixel buffers straight to a widget's X window over the xcb connection Qt already holds.
 * XWindowPixels::For checks the platform, window handle, scale and pixel layout, and builds an
 * object only when they all fit, so Put can send the pixels without converting them. Each object
 * owns one graphics context on the server but not the connection, so it must be destroyed while
 * Qt's connection is still open.
 */
#include "window/x_window_pixels.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

namespace mv {
namespace {

// Whether the server keeps pixels of this depth in 32 bits, the layout of a PixelBuffer
// (0xFFRRGGBB, little-endian as the server's image byte order must then be).
bool ThirtyTwoBitPixels(xcb_connection_t* connection, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  // Depth and storage size differ: depth 24 passes if the server lists it with 32 bits per pixel
  // and fails if with 24. An unlisted depth fails too.
  for (xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0;
       xcb_format_next(&it)) {
    if (it.data->depth == depth) return it.data->bits_per_pixel == 32;
  }
  return false;
}

}  // namespace

xcb_connection_t* XConnection() {
  // The offscreen platform answers the X11 interface too, without a connection.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 == nullptr ? nullptr : x11->connection();
}

std::unique_ptr<XWindowPixels> XWindowPixels::For(QWidget* window) {
  xcb_connection_t* connection = XConnection();
  QWindow* handle = window->windowHandle();
  if (connection == nullptr || handle == nullptr || handle->devicePixelRatio() != 1.0) {
    return nullptr;
  }
  const auto id = static_cast<xcb_window_t>(handle->winId());
  // This round trip happens once per object, so that Put needs none. xcb allocates the reply with
  // malloc, hence the free as soon as the depth is copied.
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
  if (geometry == nullptr) return nullptr;
  const std::uint8_t depth = geometry->depth;
  std::free(geometry);
  if (depth != 24 && depth != 32) return nullptr;
  if (!ThirtyTwoBitPixels(connection, depth)) return nullptr;
  return std::unique_ptr<XWindowPixels>(new XWindowPixels(connection, id, depth));
}

XWindowPixels::XWindowPixels(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth)
    : m_connection(connection),
      m_window(window),
      m_gc(xcb_generate_id(connection)),
      m_depth(depth) {
  // No GraphicsExpose events: nothing is copied from another drawable.
  const std::uint32_t noExposures = 0;
  xcb_create_gc(m_connection, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

XWindowPixels::~XWindowPixels() {
  xcb_free_gc(m_connection, m_gc);
  xcb_flush(m_connection);
}

void XWindowPixels::Put(const PixelBuffer& pixels, QPoint at) {
  // Counts rows without padding: 10 by 5 pixels make 200 bytes.
  const auto bytes = static_cast<std::uint32_t>(pixels.Width() * pixels.Height() * 4);
  xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc,
                static_cast<std::uint16_t>(pixels.Width()),
                static_cast<std::uint16_t>(pixels.Height()), static_cast<std::int16_t>(at.x()),
                static_cast<std::int16_t>(at.y()), 0, m_depth, bytes,
                reinterpret_cast<const std::uint8_t*>(pixels.Bits()));
  // xcb only queues the request; unflushed, the picture could sit in the output buffer.
  xcb_flush(m_connection);
}

}  // namespace mv

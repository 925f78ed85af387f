#include "window/window_sight.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

#include "window/x_window_pixels.h"

namespace mv {

WindowSight::WindowSight(QWidget* window, std::function<void(bool)> changed,
                         std::function<void()> exposed)
    : QObject(window),
      m_window(window),
      m_changed(std::move(changed)),
      m_exposed(std::move(exposed)) {
  m_window->installEventFilter(this);
  QCoreApplication::instance()->installNativeEventFilter(this);
  WatchNativeWindow();
  m_seen = Seen();
}

WindowSight::~WindowSight() {
  QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowSight::Seen() const {
  return m_window->isVisible() && !m_window->isMinimized() && m_handle != nullptr &&
         m_handle->isExposed() && !m_covered;
}

void WindowSight::WatchNativeWindow() {
  QWindow* handle = m_window->windowHandle();
  if (handle != m_handle) {
    if (m_handle != nullptr) m_handle->removeEventFilter(this);
    m_handle = handle;
    if (m_handle != nullptr) m_handle->installEventFilter(this);
  }
  xcb_connection_t* connection = XConnection();
  // Asking a QWindow without its native window for its id would make one.
  if (connection == nullptr || m_handle == nullptr || m_handle->handle() == nullptr) return;
  // The QWindow's own: the widget's winId() may name a window Qt has since made anew.
  const auto id = static_cast<xcb_window_t>(m_handle->winId());
  if (id != m_xWindow) m_covered = false;
  m_xWindow = id;
  // Added to the events Qt asked for, which stay as they are.
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, id), nullptr);
  if (attributes == nullptr) return;
  const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
  std::free(attributes);
  xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);
}

bool WindowSight::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::WinIdChange:
    case QEvent::PlatformSurface:
      WatchNativeWindow();
      break;
    case QEvent::Expose:
      if (watched == m_handle) {
        // Qt sets the window's events anew as it maps it: asked again on each expose (few).
        WatchNativeWindow();
        if (m_exposed) m_exposed();
      }
      break;
    case QEvent::Hide:
      // Unseen at once: a window shown again before the check still counts as seen again.
      m_seen = false;
      break;
    case QEvent::Show:
    case QEvent::WindowStateChange:
      break;
    default:
      return QObject::eventFilter(watched, event);
  }
  // Looked at once the event has been handled and the window's state is the new one.
  QMetaObject::invokeMethod(this, &WindowSight::Check, Qt::QueuedConnection);
  return QObject::eventFilter(watched, event);
}

bool WindowSight::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (m_xWindow == 0 || eventType != "xcb_generic_event_t") return false;
  const auto* generic = static_cast<const xcb_generic_event_t*>(message);
  switch (generic->response_type & 0x7F) {
    case XCB_VISIBILITY_NOTIFY: {
      const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
      if (visibility->window == m_xWindow) {
        m_covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
        Check();
      }
      break;
    }
    case XCB_EXPOSE:
      if (static_cast<const xcb_expose_event_t*>(message)->window == m_xWindow && m_covered) {
        m_covered = false;
        Check();
      }
      break;
    default:
      break;
  }
  return false;
}

void WindowSight::Check() {
  const bool seen = Seen();
  if (seen == m_seen) return;
  m_seen = seen;
  if (m_changed) m_changed(seen);
}

}  // namespace mv

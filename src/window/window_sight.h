#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <functional>

class QWidget;
class QWindow;

namespace mv {

// Whether anything of a top-level window can be seen: it is shown (not hidden in the tray), not
// minimised, exposed by the window system (QWindow::isExposed: false once the window is
// unmapped, as when minimised or on another desktop), and, on an X server, not fully covered by
// other windows. Qt says nothing of the last: it is the X server's VisibilityNotify, asked for on
// the window. An Expose of the window also counts as uncovered, in case the window's event
// mask was set anew without it. On a compositing desktop every mapped window counts as
// uncovered, and Wayland and the offscreen platform know only the first three.
class WindowSight final : public QObject, public QAbstractNativeEventFilter {
 public:
  // Watches `window`, which must outlive this object; `changed` runs with each change of Seen(),
  // `exposed` as soon as the window system asks for part of the window to be drawn again, before
  // Qt draws it.
  WindowSight(QWidget* window, std::function<void(bool seen)> changed,
              std::function<void()> exposed);
  ~WindowSight() override;

  bool Seen() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // Asks the X server for the window's visibility changes.
  void WatchNativeWindow();
  void Check();

  QWidget* m_window;
  QWindow* m_handle = nullptr;
  std::function<void(bool)> m_changed;
  std::function<void()> m_exposed;
  std::uint32_t m_xWindow = 0;
  bool m_covered = false;
  bool m_seen = false;
};

}  // namespace mv

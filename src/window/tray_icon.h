#pragma once

#include <QIcon>
#include <QObject>
#include <functional>
#include <memory>

#include "app/tray_icon_data.h"

class QSystemTrayIcon;

namespace mv {

// The notification area, as the main window uses it: add and remove its one icon, and hear the
// mouse on it.
class TrayShell {
 public:
  virtual ~TrayShell() = default;
  // Whether the desktop has a notification area at all.
  virtual bool Available() const = 0;
  virtual void Add(const TrayIconData& data) = 0;
  // A shown icon takes the record's new tip; a hidden one shows it when next added.
  virtual void Modify(const TrayIconData& data) = 0;
  // Removing an icon that is not shown does nothing.
  virtual void Delete(const TrayIconData& data) = 0;
  // `handler` gets kTrayLeftButtonDown or kTrayRightButtonDown for clicks on the icon.
  virtual void SetMouseHandler(std::function<void(int)> handler) = 0;
};

// The desktop's notification area through QSystemTrayIcon.
class TrayIcon final : public QObject, public TrayShell {
  Q_OBJECT

 public:
  explicit TrayIcon(QIcon icon);
  ~TrayIcon() override;

  bool Available() const override;
  void Add(const TrayIconData& data) override;
  void Modify(const TrayIconData& data) override;
  void Delete(const TrayIconData& data) override;
  void SetMouseHandler(std::function<void(int)> handler) override {
    m_handler = std::move(handler);
  }

 private:
  QIcon m_icon;
  std::unique_ptr<QSystemTrayIcon> m_trayIcon;
  std::function<void(int)> m_handler;
};

}  // namespace mv

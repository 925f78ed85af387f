/*
 * Creates the QSystemTrayIcon on the first Add, then only shows, hides and retitles it, and
 * translates its activations into the two mouse codes the handler understands.
 */
#include "window/tray_icon.h"

#include <QSystemTrayIcon>

namespace mv {

TrayIcon::TrayIcon(QIcon icon) : m_icon(std::move(icon)) {}

// Defined here because unique_ptr needs the complete QSystemTrayIcon to delete it.
TrayIcon::~TrayIcon() = default;

bool TrayIcon::Available() const {
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::Add(const TrayIconData& data) {
  if (!m_trayIcon) {
    m_trayIcon = std::make_unique<QSystemTrayIcon>(m_icon);
    // Connected once, at creation, so repeated Adds do not multiply clicks. The handler is read at
    // click time and may be replaced later.
    connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
              if (!m_handler) {
                return;
              }
              if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                m_handler(kTrayLeftButtonDown);
              } else if (reason == QSystemTrayIcon::Context) {
                m_handler(kTrayRightButtonDown);
              }
            });
  }
  // The tip is the one the record holds when the icon is added.
  m_trayIcon->setToolTip(QString::fromStdString(data.tip));
  m_trayIcon->show();
}

void TrayIcon::Modify(const TrayIconData& data) {
  if (m_trayIcon) {
    m_trayIcon->setToolTip(QString::fromStdString(data.tip));
  }
}

void TrayIcon::Delete(const TrayIconData&) {
  if (m_trayIcon) {
    m_trayIcon->hide();
  }
}

}  // namespace mv

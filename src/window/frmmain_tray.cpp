// Minimising to the notification area and coming back from it.

#include <QAction>
#include <QCursor>
#include <QMenu>

#include "window/frmmain.h"
#include "window/settings_page.h"
#include "window/skin_widgets.h"
#include "window/tray_icon.h"

namespace mv {

void TfrmMain::CreateTrayMenu() {
  TrayPopup = new QMenu(this);
  TrayPopup->setObjectName(QStringLiteral("TrayPopup"));
  mmAc = TrayPopup->addAction(QStringLiteral("Aç"));
  mmAc->setObjectName(QStringLiteral("mmAc"));
  mmDurdur = TrayPopup->addAction(QString::fromStdString(m_texts.StopText()));
  mmDurdur->setObjectName(QStringLiteral("mmDurdur"));
  mmKapat = TrayPopup->addAction(QStringLiteral("Kapat"));
  mmKapat->setObjectName(QStringLiteral("mmKapat"));
  m_services.tray->SetMouseHandler(
      [this](int mouseMessage) { Guarded([&] { WMTrayIcon(mouseMessage); }); });
}

void TfrmMain::btnMinimizeClick() {
  // Without a notification area the icon could never bring the window back.
  if (m_settings->aGorevCubugundaGoster()->currentIndex() != kYes ||
      !m_services.tray->Available()) {
    showMinimized();
    return;
  }
  m_services.tray->Add(m_trayIconData);
  showMinimized();
  hide();
}

void TfrmMain::WMTrayIcon(int mouseMessage) {
  if (mouseMessage == kTrayLeftButtonDown) {
    mmAcClick();
  } else if (mouseMessage == kTrayRightButtonDown) {
    TrayPopup->popup(QCursor::pos());
  }
}

void TfrmMain::mmAcClick() {
  showNormal();
  m_services.tray->Delete(m_trayIconData);
  raise();
  activateWindow();
}

}  // namespace mv

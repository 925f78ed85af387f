// Minimising to the notification area and coming back from it; the menu is tray_menu.cpp.

#include "window/frmmain.h"
#include "window/settings_page.h"
#include "window/skin_widgets.h"
#include "window/tray_icon.h"
#include "window/tray_menu.h"

namespace mv {

void TfrmMain::CreateTrayMenu() {
  TrayMenuActions actions;
  actions.open = [this] { mmAcClick(); };
  actions.togglePlayback = [this] { TogglePlayback(); };
  actions.close = [this] { mmKapatClick(); };
  actions.showError = [this](const std::string& text) { ShowHandlerError(text); };
  m_trayMenu = new TrayMenu(*m_services.tray, std::move(actions), m_texts.StopText(), this);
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

void TfrmMain::mmAcClick() {
  showNormal();
  m_services.tray->Delete(m_trayIconData);
  raise();
  activateWindow();
}

}  // namespace mv

// The page control below the banner: the station pages (station_pages.cpp) and the settings page
// (settings_page.cpp), wired to the window.

#include "app/config.h"
#include "window/frmmain.h"
#include "window/settings_page.h"
#include "window/station_pages.h"

namespace mv {

void TfrmMain::CreatePages() {
  SettingsActions actions;
  actions.chooseLanguage = [this](const std::string& name) { ReadLanguageFile(name); };
  actions.store = [this] { iniYaz(); };
  actions.applyStayOnTop = [this](int index) { ApplyStayOnTop(index); };
  actions.switchMessenger = [this](bool off) {
    if (off) {
      MSMCalanSarki("", "", "", false);
    } else {
      m_messengerLine.ClearStopMarker();
    }
  };
  actions.switchNotifications = [this](bool on) {
    // The next title already follows the choice, even when the file cannot keep it.
    m_setup.config.songNotifications = on;
    StoreSongNotifications(m_setup.paths.ConfigFile(), on);
  };
  actions.showError = [this](const std::string& text) { ShowHandlerError(text); };
  m_settings = new SettingsPage(std::move(actions));
  m_settings->ShowNotifications(m_setup.config.songNotifications);
  m_stationPages = new StationPages(this, m_settings);
}

}  // namespace mv

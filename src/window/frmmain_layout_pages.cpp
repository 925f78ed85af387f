// The page control below the banner: the station pages (station_pages.cpp) and the settings page
// (settings_page.cpp), wired to the window.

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
  actions.showError = [this](const std::string& text) { ShowHandlerError(text); };
  m_settings = new SettingsPage(std::move(actions));
  m_stationPages = new StationPages(this, m_settings);
}

}  // namespace mv

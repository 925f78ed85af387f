// The about box, the link labels and the banner strip.

#include <QLabel>
#include <algorithm>

#include "integrations/banner.h"
#include "integrations/browser_control.h"
#include "integrations/disk_serial.h"
#include "integrations/exe_version.h"
#include "integrations/links.h"
#include "window/click_label.h"
#include "window/frmmain.h"
#include "window/hakkinda.h"
#include "window/system_language.h"
#include "window/web_address.h"

namespace mv {

// Turns clicks on the window's labels into page and share links, loads the banner and puts the
// chosen language into the about box. The station links read the station code at the moment of the
// click, so they follow the station chosen last. The about box may be absent; then its click and
// its translation do nothing.
void TfrmMain::lBilgiClick() {
  if (m_about != nullptr) {
    m_about->ShowAbove(*this);
  }
}

void TfrmMain::sLinkClick() {
  const QUrl site =
      StationSiteAddress(m_player.Snapshot().station.StationWeb, m_setup.config.serviceHost);
  if (site.isValid()) m_services.opener->Open(site.toEncoded().toStdString());
}

void TfrmMain::ShowStationSite(const CurrentStation& station) {
  // The link shows the station's own site, or nothing: never the service's host and port.
  const QUrl site = StationSiteAddress(station.StationWeb, m_setup.config.serviceHost);
  ClickLabel* link = m_bar->sLink();
  link->setText(site.isValid() ? SiteCaption(site) : QString());
  link->setToolTip(site.isValid() ? site.toString() : QString());
  // Up to the speaker; a longer host is drawn smaller or shortened.
  const int room = m_bar->btnSesAcik()->x() - 4 - link->x();
  link->resize(std::min(link->sizeHint().width(), room), link->sizeHint().height());
  link->setVisible(site.isValid());
}

void TfrmMain::lWebSayfasiClick() {
  m_links->OpenStationPage(m_player.Snapshot().station.StationCode);
}

void TfrmMain::lRadyoFacebookPaylasClick() {
  m_links->ShareStation(m_player.Snapshot().station.StationCode);
}

void TfrmMain::lProgramFacebookPaylasClick() {
  m_links->ShareProgram(m_player.Snapshot().station.StationCode);
}

void TfrmMain::LoadBanner() {
  m_banner->Navigate(BannerAddress(
      {m_setup.config.serviceHost, GetExeVersion(), ReadDiskSerial(), SystemLanguageName()}));
}

void TfrmMain::ApplyLanguageToAboutBox() {
  if (m_about == nullptr) {
    return;
  }
  const std::pair<const char*, QLabel*> labels[] = {{"036", m_about->lAciklama()},
                                                    {"037", m_about->lYazilim()},
                                                    {"038", m_about->lWeb()},
                                                    {"039", m_about->lEmail()},
                                                    {"111", m_about->Label3()}};
  for (const auto& [key, label] : labels) {
    const std::string& text = m_texts.Text(key);
    if (!text.empty()) label->setText(QString::fromStdString(text));
  }
  m_about->FitTexts();
}

}  // namespace mv

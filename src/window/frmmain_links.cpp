// The about box, the link labels and the banner strip.

#include <QLabel>

#include "integrations/banner.h"
#include "integrations/browser_control.h"
#include "integrations/disk_serial.h"
#include "integrations/exe_version.h"
#include "integrations/links.h"
#include "window/frmmain.h"
#include "window/hakkinda.h"
#include "window/system_language.h"

namespace mv {

void TfrmMain::lBilgiClick() {
  if (m_about != nullptr) {
    m_about->ShowAbove(*this);
  }
}

void TfrmMain::sLinkClick() {
  m_links->OpenHomePage();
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
                                                    {"039", m_about->lEmail()}};
  for (const auto& [key, label] : labels) {
    const std::string& text = m_texts.Text(key);
    if (text.empty()) {
      continue;
    }
    label->setText(QString::fromStdString(text));
    if (label != m_about->lAciklama()) {
      // The three captions are right-aligned and sized to their text: their right edge stays.
      int right = label->geometry().right();
      label->adjustSize();
      label->move(right - label->width() + 1, label->y());
    }
  }
}

}  // namespace mv

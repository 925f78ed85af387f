// The main window's station pages, built over the window's controls and tables.

#include <QLocale>
#include <QPushButton>
#include <QThread>
#include <QTime>

#include "base/curl_transfer.h"
#include "catalogue/inet_file.h"
#include "window/catalogue_pages.h"
#include "window/catalogue_time_text.h"
#include "window/click_label.h"
#include "window/frmmain.h"

namespace mv {
namespace {

ScrambleKeys KeysOf(const Config& config) {
  return {config.scrambleStartKey, config.scrambleMultiplier, config.scrambleAddend};
}

}  // namespace

void TfrmMain::CreateCataloguePages() {
  CatalogueControls controls{
      this,   PageControl,     tKriter,      btnGuncelle,     lRadyoSayisi,
      Grid,   GridFavorilerim, grpRadyoEkle, txtYeniRadyoAdi, txtYeniYayinUrl,
      &tLevel};
  CatalogueServices services;
  services.audio = m_services.audio;
  services.streamHandle = &m_player->CurrentStream();
  services.clearOpeningThread = [this] { m_player->ForgetOpening(); };
  services.listedenCal = [this](StationTable& table) { ListedenCal(table); };
  services.wait = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
  services.getInetFile = [agent = AgentName(m_setup.paths.executable)](const std::string& url,
                                                                       const std::string& path) {
    return GetCatalogueFile(url, path, agent);
  };
  services.timeText = [] { return CatalogueTimeText(QLocale::system(), QTime::currentTime()); };
  services.showError = [this](const std::string& text) { ShowHandlerError(text); };
  const Config& config = m_setup.config;
  CataloguePaths paths{m_setup.paths.CatalogueFile(), m_setup.paths.FavouritesFile(),
                       config.serviceHost, KeysOf(config)};
  m_pages = std::make_unique<CataloguePages>(QRadyolar, QFavorilerim, controls, std::move(services),
                                             paths, m_texts);
  if (m_services.catalogueUpdater == nullptr) m_services.catalogueUpdater = m_pages.get();

  CataloguePages* pages = m_pages.get();
  connect(btnGuncelle, &ClickLabel::clicked, pages, &CataloguePages::btnGuncelleClick);
  connect(lFavorilerimeEkle, &ClickLabel::clicked, pages, &CataloguePages::lFavorilerimeEkleClick);
  connect(lFavorilerimdenCikar, &ClickLabel::clicked, pages,
          &CataloguePages::lFavorilerimdenCikarClick);
  connect(lRadyoEkle, &ClickLabel::clicked, pages, &CataloguePages::lRadyoEkleClick);
  connect(btnYeniRadyoKaydet, &QPushButton::clicked, pages,
          &CataloguePages::btnYeniRadyoKaydetClick);
  connect(btnYeniRadyoKapat, &QPushButton::clicked, pages, &CataloguePages::btnYeniRadyoKapatClick);
}

}  // namespace mv

// The main window's station pages, built over the window's controls and tables.

#include <QLocale>
#include <QPushButton>
#include <QThread>
#include <QTime>

#include "base/curl_transfer.h"
#include "catalogue/catalogue_update.h"
#include "catalogue/click_reporter.h"
#include "catalogue/inet_file.h"
#include "window/catalogue_pages.h"
#include "window/catalogue_time_text.h"
#include "window/click_label.h"
#include "window/frmmain.h"

namespace mv {

// Hands the station pages what they need from the window: the controls, both station tables, the
// file paths and callbacks for playback, downloads, the time text and errors. The resulting
// CataloguePages then receives the buttons' clicks directly, and it serves as the catalogue
// updater unless one was supplied. The player and the station page controls must exist before this
// runs, because pointers into them are taken here.
void TfrmMain::CreateCataloguePages() {
  CatalogueControls controls{this,
                             m_stationPages->PageControl(),
                             m_stationPages->tKriter(),
                             m_stationPages->btnGuncelle(),
                             m_stationPages->lRadyoSayisi(),
                             m_stationPages->Grid(),
                             m_stationPages->GridFavorilerim(),
                             m_stationPages->grpRadyoEkle(),
                             m_stationPages->txtYeniRadyoAdi(),
                             m_stationPages->txtYeniYayinUrl(),
                             &tLevel};
  CatalogueServices services;
  services.audio = m_services.audio;
  // This is the address of the player's own handle, not a copy, so it is valid only while m_player
  // lives; m_pages is declared later in the class and is therefore destroyed first.
  services.streamHandle = &m_player->CurrentStream();
  services.clearOpeningThread = [this] { m_player->ForgetOpening(); };
  services.listedenCal = [this](StationTable& table) { ListedenCal(table); };
  services.wait = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
  const Config& config = m_setup.config;
  // The capture copies the whole Config although config is a reference, so later changes to
  // m_setup.config do not reach the jobs.
  services.catalogueJob = [config, path = m_setup.paths.CatalogueFile(),
                           agent = AgentName(m_setup.paths.executable)](
                              const std::string& serviceAddress) -> CatalogueJob {
    if (config.catalogueSource == CatalogueSource::kService) {
      // The job holds its own copies of the address, path and agent, so it can still run after
      // this factory call has returned.
      return [=](const TransferProgress& progress) {
        return UpdateFromService(serviceAddress, path, agent, progress);
      };
    }
    return [directory = config.directory, path,
            keys = config.scrambleKeys()](const TransferProgress& progress) {
      return UpdateFromDirectory(directory, path, keys, progress);
    };
  };
  services.timeText = [] { return CatalogueTimeText(QLocale::system(), QTime::currentTime()); };
  services.showError = [this](const std::string& text) { ShowHandlerError(text); };
  // The catalogue path and the keys come from the same calls as in catalogueJob; changing one side
  // alone would leave job and pages with different files or keys.
  CataloguePaths paths{m_setup.paths.CatalogueFile(), m_setup.paths.FavouritesFile(),
                       config.serviceHost, config.scrambleKeys()};
  m_pages = std::make_unique<CataloguePages>(QRadyolar, QFavorilerim, controls, std::move(services),
                                             paths, m_texts);
  if (m_services.catalogueUpdater == nullptr) m_services.catalogueUpdater = m_pages.get();
  m_clicks = std::make_unique<ClickReporter>(
      [directory = config.directory] { return FindDirectoryServers(directory); },
      config.directory.agent);

  CataloguePages* pages = m_pages.get();
  connect(m_stationPages->btnGuncelle(), &ClickLabel::clicked, pages,
          &CataloguePages::btnGuncelleClick);
  connect(m_stationPages->lFavorilerimeEkle(), &ClickLabel::clicked, pages,
          &CataloguePages::lFavorilerimeEkleClick);
  connect(m_stationPages->lFavorilerimdenCikar(), &ClickLabel::clicked, pages,
          &CataloguePages::lFavorilerimdenCikarClick);
  connect(m_stationPages->lRadyoEkle(), &ClickLabel::clicked, pages,
          &CataloguePages::lRadyoEkleClick);
  connect(m_stationPages->btnYeniRadyoKaydet(), &QPushButton::clicked, pages,
          &CataloguePages::btnYeniRadyoKaydetClick);
  connect(m_stationPages->btnYeniRadyoKapat(), &QPushButton::clicked, pages,
          &CataloguePages::btnYeniRadyoKapatClick);
}

}  // namespace mv

// The station tables at start-up: the favourites, then the catalogue, or its download when the
// catalogue file is empty.

#include <QLabel>
#include <QTimer>

#include "app/caption_rules.h"
#include "base/file_io.h"
#include "catalogue/station_file.h"
#include "window/frmmain.h"

namespace mv {

void TfrmMain::LoadStationTables() {
  const std::string favourites = m_setup.paths.FavouritesFile();
  // A favourites file it cannot read is kept aside: the next add would write over it.
  if (auto moved = ReadOrSetAside(favourites, [&] { LoadStationFile(QFavorilerim, favourites); })) {
    ShowHandlerError(moved->Message());
  }
  QFavorilerim.open();
  QFavorilerim.clearRowFilter();

  const std::string catalogue = m_setup.paths.CatalogueFile();
  long long catalogueSize = GetFileSizeByName(catalogue);
  if (catalogueSize > 0) {
    LoadStationFile(QRadyolar, catalogue);
    QRadyolar.open();
    // The search's index is built once the window is up, long before a first keystroke; a
    // million stations take a tenth of a second.
    QTimer::singleShot(0, this, [this] { Guarded([this] { QRadyolar.searchIndex(); }); });
    m_stationPages->lRadyoSayisi()->setText(QString::fromStdString(
        StationCountCaption(m_texts.StationCountText(), CatalogueRowCount())));
  } else if (catalogueSize == 0 ||
             m_setup.config.catalogueSource == CatalogueSource::kDirectory) {
    // An empty file asks for a download; so does a first start that takes the directory. An
    // answer that is no catalogue replaced nothing: it is shown, and the start goes on with the
    // settings, the language and the last station.
    try {
      m_services.catalogueUpdater->VeritabaniGuncelle();
    } catch (const StationDataError& error) {
      ShowHandlerError(error.what());
    }
  }
}

// Every station of the catalogue, whatever the search shows.
int TfrmMain::CatalogueRowCount() const {
  return QRadyolar.rows().size();
}

}  // namespace mv

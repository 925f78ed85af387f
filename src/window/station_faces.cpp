/*
 * Keeps the playing station's logo the same in the spectrum box and on the desktop. A newly chosen
 * station and a logo that arrives later both end in ShowPlayingStation, which reads the player's
 * snapshot afresh, so neither has to carry the station along.
 */
#include "window/station_faces.h"

#include <QTableView>
#include <QUrl>

#include "window/frmmain.h"
#include "window/logo_pictures.h"
#include "window/spectrum_view.h"
#include "window/station_model.h"

namespace mv {

std::string FileAddress(const std::string& path) {
  if (path.empty()) return {};
  return QUrl::fromLocalFile(QString::fromStdString(path))
      .toString(QUrl::FullyEncoded)
      .toStdString();
}

StationFaces::StationFaces(RadioPlayer& player, LogoPictures& pictures, TfrmMain& window,
                           RadioMpris& mpris)
    : m_player(player),
      m_pictures(pictures),
      m_box(&window.SpectrumBox()),
      m_mpris(mpris),
      m_receiver(player, [this](PlayerChanges changes, const PlayerSnapshot&) {
        if (changes & kStationChosen) ShowPlayingStation();
      }) {
  // The grids need their station models by now; one without is passed over.
  for (QTableView* grid : {window.Pages().Grid(), window.Pages().GridFavorilerim()}) {
    if (auto* model = qobject_cast<StationModel*>(grid->model())) model->ShowLogos(pictures);
  }
  m_mpris.SetArtSource([this](const CurrentStation& station) {
    return FileAddress(m_pictures.DesktopFile(station.StationLogo));
  });
  connect(&pictures, &LogoPictures::pictureReady, this, [this](const std::string& address) {
    // Logos of other stations arrive here too.
    if (address != m_player.Snapshot().station.StationLogo) return;
    ShowPlayingStation();
    m_mpris.ArtChanged();
  });
  ShowPlayingStation();
}

StationFaces::~StationFaces() {
  // The source captures this object, so it must be gone first.
  m_mpris.SetArtSource({});
}

std::string StationFaces::PlayingPictureFile() const {
  return m_pictures.DesktopFile(m_player.Snapshot().station.StationLogo);
}

void StationFaces::ShowPlayingStation() {
  if (!m_box) return;
  QImage logo = m_pictures.Picture(m_player.Snapshot().station.StationLogo);
  m_box->SetIdlePicture(logo.isNull() ? m_pictures.ProgramPicture() : logo);
}

}  // namespace mv

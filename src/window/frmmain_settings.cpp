// Reading the stored state at start-up (the station tables, the settings record, the language)
// and writing it on every change; the settings page (settings_page.cpp) holds the choices.

#include <QLabel>
#include <QTimer>
#include <QWindow>

#include "app/caption_rules.h"
#include "app/settings_record.h"
#include "base/file_io.h"
#include "catalogue/station_file.h"
#include "lang/language_file.h"
#include "playback/playlist.h"
#include "window/frmmain.h"
#include "window/settings_page.h"
#include "window/system_language.h"

namespace mv {

CurrentStation TfrmMain::Readini() {
  std::vector<std::string> languages;
  for (const std::string& dir : m_setup.paths.LanguageDirs()) {
    ListLanguageFiles(dir, languages);
  }
  m_settings->AddLanguages(languages);

  LoadStationTables();

  const std::string settingsFile = m_setup.paths.SettingsFile();
  CurrentStation station = m_player.Snapshot().station;
  std::optional<TSettingsRecord> record;
  std::optional<SetAsideFile> moved;
  if (ClassifySettingsFile(GetFileSizeByName(settingsFile)) == SettingsFileUse::kRead) {
    // A settings file it cannot read is kept aside, and the start goes on with the defaults.
    moved = ReadOrSetAside(settingsFile, [&] { record = m_settings->ReadStored(settingsFile); });
    if (!record && !moved) return station;
  }
  if (!record) {
    ReadLanguageFile(m_languageName.empty() ? SystemLanguageName() : m_languageName);
  } else {
    CopyStation(*record, station);
    RestoreWholeAddresses(station, QFavorilerim, QRadyolar, m_setup.config.scrambleKeys());
    if (m_languageName.empty()) {
      m_languageName = record->LanguageName;
    }
    if (m_languageName.empty()) {
      m_languageName = SystemLanguageName();
    }
    ReadLanguageFile(m_languageName);
  }
  if (moved) ShowHandlerError(moved->Message());
  // The window does what its list shows, on the first start too.
  ApplyStayOnTop(m_settings->StoredOption(kStayOnTop));
  // A playlist opened from the file manager plays on the first start too.
  ReadCommandLinePlaylist(m_setup.arguments.empty() ? std::string() : m_setup.arguments.front(),
                          station.StationName, station.StationUrl);
  return station;
}

void TfrmMain::iniYaz() {
  m_settings->Store(m_setup.paths.SettingsFile(), m_player.Snapshot().station, m_languageName);
}

void TfrmMain::ApplyStayOnTop(int index) {
  // Through the window manager, without moving, resizing or activating the window.
  if (QWindow* window = windowHandle()) {
    window->setFlag(Qt::WindowStaysOnTopHint, index == kYes);
  }
}

bool TfrmMain::StayOnTop() const {
  QWindow* window = windowHandle();
  return window != nullptr && window->flags().testFlag(Qt::WindowStaysOnTopHint);
}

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
    m_stationPages->ShowStationCount();
  } else if (catalogueSize == 0 ||
             m_setup.config.catalogueSource == CatalogueSource::kDirectory) {
    // An empty file asks for a download; so does a first start that takes the directory. An
    // answer that is no catalogue replaced nothing: it is shown, and the start goes on with the
    // settings, the language and the last station.
    try {
      m_services.catalogueUpdater->UpdateCatalogue();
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

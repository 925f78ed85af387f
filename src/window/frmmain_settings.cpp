// Reading the stored state at start-up and writing it on every change; the settings page
// (settings_page.cpp) holds the choices.

#include <QWindow>

#include "app/settings_record.h"
#include "base/file_io.h"
#include "lang/language_file.h"
#include "playback/playlist.h"
#include "window/frmmain.h"
#include "window/settings_page.h"
#include "window/system_language.h"

namespace mv {

void TfrmMain::Readini() {
  std::vector<std::string> languages;
  for (const std::string& dir : m_setup.paths.LanguageDirs()) {
    ListLanguageFiles(dir, languages);
  }
  m_settings->AddLanguages(languages);

  LoadStationTables();

  const std::string settingsFile = m_setup.paths.SettingsFile();
  CurrentStation& station = m_player->Station();
  std::optional<TSettingsRecord> record;
  std::optional<SetAsideFile> moved;
  if (ClassifySettingsFile(GetFileSizeByName(settingsFile)) == SettingsFileUse::kRead) {
    // A settings file it cannot read is kept aside, and the start goes on with the defaults.
    moved = ReadOrSetAside(settingsFile, [&] { record = m_settings->ReadStored(settingsFile); });
    if (!record && !moved) return;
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
}

void TfrmMain::iniYaz() {
  m_settings->Store(m_setup.paths.SettingsFile(), m_player->Station(), m_languageName);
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

}  // namespace mv

// The settings page: reading the stored state at start-up, writing it on every change, and the
// option lists that only store their choice or change the window.

#include <QWindow>

#include "app/settings_record.h"
#include "base/file_io.h"
#include "lang/language_file.h"
#include "playback/playlist.h"
#include "window/frmmain.h"
#include "window/skin_widgets.h"
#include "window/system_language.h"

namespace mv {

std::array<DropDownList*, kOptionCount> TfrmMain::OptionLists() const {
  return {aAcilistaSonCalanRadyoyuAc, aMSNSecim, aUstteGoster, aGorevCubugundaGoster};
}

void TfrmMain::Readini() {
  std::vector<std::string> languages;
  for (const std::string& dir : m_setup.paths.LanguageDirs()) {
    ListLanguageFiles(dir, languages);
  }
  for (const std::string& language : languages) {
    QString item = QString::fromStdString(language);
    if (aDilSecim->findText(item, Qt::MatchExactly) < 0) {
      aDilSecim->addItem(item);
    }
  }

  LoadStationTables();

  const std::string settingsFile = m_setup.paths.SettingsFile();
  CurrentStation& station = m_player->Station();
  if (ClassifySettingsFile(GetFileSizeByName(settingsFile)) == SettingsFileUse::kDefaults) {
    ReadLanguageFile(m_languageName.empty() ? SystemLanguageName() : m_languageName);
  } else {
    std::optional<TSettingsRecord> record = ReadSettingsFile(settingsFile);
    if (!record) {
      return;
    }
    CopyStation(*record, station);
    RestoreWholeAddresses(station, QFavorilerim, QRadyolar, m_setup.config.scrambleKeys());
    if (m_languageName.empty()) {
      m_languageName = record->LanguageName;
    }
    m_optionTags = StoredOptionIndexes(*record);
    if (m_languageName.empty()) {
      m_languageName = SystemLanguageName();
    }
    ReadLanguageFile(m_languageName);
  }
  // The window does what its list shows, on the first start too.
  ApplyStayOnTop(m_optionTags[kStayOnTop]);
  // A playlist opened from the file manager plays on the first start too.
  ReadCommandLinePlaylist(m_setup.arguments.empty() ? std::string() : m_setup.arguments.front(),
                          station.StationName, station.StationUrl);
}

void TfrmMain::iniYaz() {
  OptionIndexes selected;
  auto lists = OptionLists();
  for (int i = 0; i < kOptionCount; ++i) {
    selected[i] = lists[i]->currentIndex();
  }
  WriteSettingsFile(m_setup.paths.SettingsFile(),
                    BuildSettingsRecord(m_player->Station(), aDilSecim->currentText().toStdString(),
                                        m_languageName, selected));
}

void TfrmMain::aAcilistaSonCalanRadyoyuAcPropertiesCloseUp() {
  m_optionTags[kOpenLastStation] = aAcilistaSonCalanRadyoyuAc->currentIndex();
  iniYaz();
}

void TfrmMain::aUstteGosterPropertiesCloseUp() {
  m_optionTags[kStayOnTop] = aUstteGoster->currentIndex();
  iniYaz();
  ApplyStayOnTop(m_optionTags[kStayOnTop]);
}

void TfrmMain::aGorevCubugundaGosterPropertiesCloseUp() {
  m_optionTags[kTaskbar] = aGorevCubugundaGoster->currentIndex();
  iniYaz();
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

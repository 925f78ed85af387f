// The alarm and scrobbling as the window shows them: the settings page's listening rows
// (levelling, the ListenBrainz token and its status) and the alarm's box.

#include <ctime>

#include "app/alarm_controller.h"
#include "app/config.h"
#include "app/scrobbling.h"
#include "playback/station_choice.h"
#include "window/alarm_dialog.h"
#include "window/frmmain.h"
#include "window/listening_settings.h"
#include "window/settings_page.h"

namespace mv {

void TfrmMain::CreateListeningSettings() {
  ListeningSettingsActions actions;
  actions.switchLevelling = [this](bool on) {
    // The player follows at once, even when the file cannot keep the choice.
    m_setup.config.levelling = on;
    m_player.SetLevelling(on);
    StoreLevelling(m_setup.paths.ConfigFile(), on);
  };
  actions.useToken = [this](const std::string& token) {
    if (m_scrobbling) m_scrobbling->UseToken(token);
  };
  actions.showError = [this](const std::string& text) { ShowHandlerError(text); };
  m_listeningSettings = new ListeningSettings(std::move(actions));
  m_settings->AddRows(m_listeningSettings);
  m_listeningSettings->ShowLevelling(m_setup.config.levelling);
  m_player.SetLevelling(m_setup.config.levelling);
}

void TfrmMain::SetScrobbling(Scrobbling* scrobbling) {
  m_scrobbling = scrobbling;
  if (!m_scrobbling) return;
  m_listeningSettings->ShowToken(m_scrobbling->Token());
  m_scrobbling->SetStatusHandler([this](bool on, const ScrobblerStatus& status) {
    m_listeningSettings->ShowScrobblerStatus(ScrobblerStatusText(on, status, m_texts));
  });
}

void TfrmMain::ShowScrobbling() {
  if (m_scrobbling) {
    // The status handler shows the status now in the new language's words.
    SetScrobbling(m_scrobbling);
  } else {
    m_listeningSettings->ShowScrobblerStatus(ScrobblerStatusText(false, {}, m_texts));
  }
  m_listeningSettings->ApplyTexts(m_texts);
}

void TfrmMain::SetAlarm(AlarmController* alarm, std::function<void()> alarmChanged) {
  m_alarm = alarm;
  m_alarmChanged = std::move(alarmChanged);
}

std::vector<CurrentStation> TfrmMain::FavouriteStations() {
  std::vector<CurrentStation> stations;
  const int current = QFavorilerim.currentPosition();
  for (int position = 0; position < QFavorilerim.visibleCount(); ++position) {
    QFavorilerim.setCurrentPosition(position);
    CurrentStation station;
    if (TakeStationFromRow(QFavorilerim, m_setup.config.scrambleKeys(), m_setup.config.serviceHost,
                           station)) {
      stations.push_back(std::move(station));
    }
  }
  // The favourites' view keeps the row the user had chosen.
  if (current >= 0) QFavorilerim.setCurrentPosition(current);
  return stations;
}

void TfrmMain::OpenAlarmDialog() {
  if (!m_alarm) return;
  auto* dialog = new AlarmDialog(m_alarm->Alarm(), m_player.Snapshot().station.StationName,
                                 FavouriteStations(), m_texts, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    Guarded([&] {
      const AlarmSetting chosen = dialog->Chosen();
      // The alarm rings as chosen even when the file cannot keep it; the error says so.
      m_alarm->SetAlarm(chosen);
      m_setup.config.alarm = chosen;
      if (m_alarmChanged) m_alarmChanged();
      StoreAlarm(m_setup.paths.ConfigFile(), chosen);
    });
  });
  dialog->open();
}

}  // namespace mv

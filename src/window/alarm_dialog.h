#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "app/alarm.h"
#include "catalogue/current_station.h"
#include "lang/language_texts.h"

class QCheckBox;
class QComboBox;
class QTimeEdit;

namespace mv {

// The alarm's box, opened from the tray menu and the player bar's menu: on or off, the time, the
// days (every day, weekdays, or the days ticked) and the station (the one played last, or a
// favourite). It shows a setting and gives back the one chosen; it keeps nothing itself.
class AlarmDialog final : public QDialog {
  Q_OBJECT

 public:
  // `lastStation` names the first station item; `favourites` are the others.
  AlarmDialog(const AlarmSetting& alarm, const std::string& lastStation,
              const std::vector<CurrentStation>& favourites, const LanguageTexts& texts,
              QWidget* parent = nullptr);

  // The setting the controls show.
  AlarmSetting Chosen() const;

  QCheckBox* chkAlarm() const { return m_on; }
  QTimeEdit* tAlarmSaati() const { return m_time; }
  QComboBox* aAlarmGunleri() const { return m_dayKind; }
  QCheckBox* chkGun(int day) const { return m_days[static_cast<std::size_t>(day)]; }
  QComboBox* aAlarmIstasyonu() const { return m_station; }

 private:
  void FollowDayKind();

  QCheckBox* m_on = nullptr;
  QTimeEdit* m_time = nullptr;
  QComboBox* m_dayKind = nullptr;
  std::array<QCheckBox*, 7> m_days{};
  QComboBox* m_station = nullptr;
  std::vector<CurrentStation> m_favourites;
};

}  // namespace mv

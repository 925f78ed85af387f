// The alarm's box: its controls, and the setting they stand for.

#include "window/alarm_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "app/alarm_controller.h"

namespace mv {
namespace {

QString Qt8(const std::string& text) {
  return QString::fromStdString(text);
}

// The values are the positions of the entries in m_dayKind, so their order must match the texts
// 204, 205 and 206 added in the constructor.
enum DayKind { kDaysEvery, kDaysWeekdays, kDaysChosen };

}  // namespace

AlarmDialog::AlarmDialog(const AlarmSetting& alarm, const std::string& lastStation,
                         const std::vector<CurrentStation>& favourites, const LanguageTexts& texts,
                         QWidget* parent)
    : QDialog(parent), m_favourites(favourites) {
  setObjectName(QStringLiteral("AlarmDialog"));
  setWindowTitle(Qt8(texts.Text("200")));

  m_on = new QCheckBox(Qt8(texts.Text("201")), this);
  m_on->setObjectName(QStringLiteral("chkAlarm"));
  m_on->setChecked(alarm.on);

  m_time = new QTimeEdit(QTime(alarm.hour, alarm.minute), this);
  m_time->setObjectName(QStringLiteral("tAlarmSaati"));
  m_time->setDisplayFormat(QStringLiteral("HH:mm"));

  m_dayKind = new QComboBox(this);
  m_dayKind->setObjectName(QStringLiteral("aAlarmGunleri"));
  for (const char* key : {"204", "205", "206"}) m_dayKind->addItem(Qt8(texts.Text(key)));
  // Any mask other than the two named sets, an empty one included, counts as chosen days. This
  // runs before the signal is connected, so FollowDayKind is not called while m_days is still
  // unfilled.
  m_dayKind->setCurrentIndex(alarm.days == kEveryDay   ? kDaysEvery
                             : alarm.days == kWeekdays ? kDaysWeekdays
                                                       : kDaysChosen);
  auto* dayRow = new QHBoxLayout;
  const std::vector<std::string> names = AlarmDayNames(texts);
  for (std::size_t day = 0; day < m_days.size(); ++day) {
    auto* box = new QCheckBox(Qt8(names[day]), this);
    box->setObjectName(QStringLiteral("chkGun%1").arg(day));
    // Bit n of the mask belongs to box n: a mask of 5, binary 101, ticks boxes 0 and 2.
    box->setChecked((alarm.days >> day) & 1U);
    m_days[day] = box;
    dayRow->addWidget(box);
  }

  m_station = new QComboBox(this);
  m_station->setObjectName(QStringLiteral("aAlarmIstasyonu"));
  // Entry 0 stands for the last station, which shifts every favourite by one: favourite i is entry
  // i + 1. Chosen undoes this shift.
  m_station->addItem(lastStation.empty() ? Qt8(texts.Text("209"))
                                         : Qt8(texts.Text("209") + ": " + lastStation));
  int chosen = 0;
  for (std::size_t i = 0; i < m_favourites.size(); ++i) {
    const CurrentStation& station = m_favourites[i];
    m_station->addItem(Qt8(station.StationName));
    // A list of one key asks whether this very favourite matches the alarm. The first match is
    // kept, so a match at i = 2 selects entry 3; without a match the choice stays on entry 0.
    const std::vector<StationKey> one{{station.StationCode, station.StationName}};
    if (chosen == 0 && FindAlarmStation(alarm, one)) chosen = static_cast<int>(i) + 1;
  }
  m_station->setCurrentIndex(chosen);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(Qt8(texts.Text("211")), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnAlarmTamam"));
  ok->setDefault(true);
  buttons->addButton(Qt8(texts.Text("212")), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("btnAlarmVazgec"));
  // The buttons only close the dialog with a result; the setting is put together when Chosen is
  // called.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(Qt8(texts.Text("202")), m_time);
  form->addRow(Qt8(texts.Text("203")), m_dayKind);
  form->addRow(QString(), dayRow);
  form->addRow(Qt8(texts.Text("208")), m_station);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_on);
  layout->addLayout(form);
  layout->addWidget(buttons);

  connect(m_dayKind, &QComboBox::currentIndexChanged, this, [this] { FollowDayKind(); });
  // The index was set before the connection existed, so this call brings the boxes into line with
  // the initial kind.
  FollowDayKind();
}

void AlarmDialog::FollowDayKind() {
  const int kind = m_dayKind->currentIndex();
  for (std::size_t day = 0; day < m_days.size(); ++day) {
    // The ticks show the days that ring; only a chosen set lets them be changed.
    if (kind != kDaysChosen) m_days[day]->setChecked(kind == kDaysEvery || day < 5);
    m_days[day]->setEnabled(kind == kDaysChosen);
  }
}

// Builds a fresh setting from the controls. The days come from the ticks whatever the kind, which
// works because FollowDayKind keeps the ticks in step with it.
AlarmSetting AlarmDialog::Chosen() const {
  AlarmSetting alarm;
  alarm.on = m_on->isChecked();
  alarm.hour = m_time->time().hour();
  alarm.minute = m_time->time().minute();
  // Cleared first because the loop only adds bits. Ticks on boxes 0 to 4 give 1 + 2 + 4 + 8 + 16 =
  // 31.
  alarm.days = 0;
  for (std::size_t day = 0; day < m_days.size(); ++day) {
    if (m_days[day]->isChecked()) alarm.days |= static_cast<WeekDays>(1U << day);
  }
  const int station = m_station->currentIndex();
  // Entry 0, the last station, leaves the station's code and name at their defaults. For a
  // favourite both are filled in, the same pair the constructor matches on.
  if (station > 0) {
    const CurrentStation& favourite = m_favourites[static_cast<std::size_t>(station - 1)];
    alarm.stationCode = favourite.StationCode;
    alarm.stationName = favourite.StationName;
  }
  return alarm;
}

}  // namespace mv

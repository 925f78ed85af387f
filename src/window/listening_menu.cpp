/*
 * Fills a menu with the player's entries and turns clicks on them into signals, leaving the player
 * itself untouched. ShowPlayer copies a snapshot's fields into members and ShowState derives the
 * entries' look from them, so the menu can refresh itself later without a new snapshot. Opening
 * the menu runs ShowTexts and then ShowState, which share the labelling: fixed texts in the first,
 * those that depend on the player's state in the second. Export and Import ask a StationListFiles
 * for a path and pass it on by signal; the Qt implementation of those dialogs is here too.
 */
#include "window/listening_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QMenu>
#include <QWidget>
#include <array>
#include <utility>

#include "window/favourites_transfer.h"

namespace mv {
namespace {

// The text must be UTF-8, which is what fromStdString expects; toStdString gives the paths back in
// the same encoding.
QString Qt8(const std::string& text) {
  return QString::fromStdString(text);
}

// The submenu lists the choices in this order.
constexpr std::array kSleepChoices{SleepChoice::Minutes15, SleepChoice::Minutes30,
                                   SleepChoice::Minutes60, SleepChoice::Minutes90,
                                   SleepChoice::EndOfSong, SleepChoice::Off};

}  // namespace

// Gives an ending to a name that StationListFormatOf reads as neither M3U nor PLS, by appending
// and not replacing: "liste" saved under the PLS filter returns "liste.pls".
std::optional<std::string> QtStationListFiles::ExportFile(QWidget* owner, const std::string& title,
                                                          const std::string& folder) {
  const QString m3u = QStringLiteral("M3U (*.m3u)");
  const QString pls = QStringLiteral("PLS (*.pls)");
  // In and out: preselects the M3U filter, then holds the one the user left selected. It must
  // equal one of the filter strings exactly, as the comparison below relies on that.
  QString chosen = m3u;
  QString path = QFileDialog::getSaveFileName(owner, Qt8(title), Qt8(folder),
                                              m3u + QStringLiteral(";;") + pls, &chosen);
  if (path.isEmpty()) {
    return std::nullopt;
  }
  // Some dialogs leave the ending to the user: the chosen filter decides it.
  const auto format = StationListFormatOf(path.toStdString());
  if (format != StationListFormat::M3u && format != StationListFormat::Pls) {
    path += chosen == pls ? QStringLiteral(".pls") : QStringLiteral(".m3u");
  }
  return path.toStdString();
}

// A single filter covers all the endings, so the path is returned as picked, with nothing to
// complete.
std::optional<std::string> QtStationListFiles::ImportFile(QWidget* owner, const std::string& title,
                                                          const std::string& folder) {
  const QString path = QFileDialog::getOpenFileName(
      owner, Qt8(title), Qt8(folder),
      QStringLiteral("*.m3u *.m3u8 *.pls *.asx *.json (*.m3u *.m3u8 *.pls *.asx *.json)"));
  if (path.isEmpty()) {
    return std::nullopt;
  }
  return path.toStdString();
}

// Paused counts as offering play here, but ListeningEntries::ShowState leaves that case out for
// its own entry, where the pause entry takes over playing on.
bool StopKeyOffersPlay(PlayerState state) {
  return state == PlayerState::kStopped || state == PlayerState::kFailed ||
         state == PlayerState::kPaused;
}

// The menu is the QObject parent and deletes this object with itself. `files`, `steps` and `texts`
// are kept as references and must outlive it; `steps` and `texts` are already used before the
// constructor returns.
ListeningEntries::ListeningEntries(QMenu* menu, QWidget* owner, StationListFiles& files,
                                   const StationSteps& steps, const LanguageTexts& texts)
    : QObject(menu), m_owner(owner), m_files(files), m_steps(steps), m_texts(texts) {
  m_playStop = menu->addAction(QString());
  // While paused the pause's entry plays on, so this one stops.
  connect(m_playStop, &QAction::triggered, this, [this] {
    if (m_state == PlayerState::kPaused) {
      emit stopAsked();
    } else {
      emit playStopAsked();
    }
  });
  m_pause = menu->addAction(QString());
  connect(m_pause, &QAction::triggered, this, &ListeningEntries::pauseAsked);
  m_live = menu->addAction(QString());
  connect(m_live, &QAction::triggered, this, &ListeningEntries::liveAsked);
  m_previous = menu->addAction(QString());
  connect(m_previous, &QAction::triggered, this,
          [this] { emit stepAsked(StationStep::kPrevious); });
  m_next = menu->addAction(QString());
  connect(m_next, &QAction::triggered, this, [this] { emit stepAsked(StationStep::kNext); });

  m_record = menu->addAction(QString());
  connect(m_record, &QAction::triggered, this, &ListeningEntries::recordAsked);

  m_sleepMenu = menu->addMenu(QString());
  // An action group is exclusive by default, so checking one choice unchecks the others.
  auto* group = new QActionGroup(m_sleepMenu);
  for (SleepChoice choice : kSleepChoices) {
    QAction* action = m_sleepMenu->addAction(QString());
    action->setCheckable(true);
    // Stores the choice in the action, from which ShowState and ShowTexts read it back when they
    // walk the submenu.
    action->setData(static_cast<int>(choice));
    group->addAction(action);
    // `triggered` comes from the user's activation and not from setChecked, so ShowState can move
    // the check mark without asking for a new sleep time.
    connect(action, &QAction::triggered, this, [this, choice] { emit sleepChosen(choice); });
  }

  m_alarm = menu->addAction(QString());
  connect(m_alarm, &QAction::triggered, this, &ListeningEntries::alarmAsked);

  menu->addSeparator();
  m_export = menu->addAction(QString());
  connect(m_export, &QAction::triggered, this, &ListeningEntries::Export);
  m_import = menu->addAction(QString());
  connect(m_import, &QAction::triggered, this, &ListeningEntries::Import);

  // The language's texts and the lists Previous and Next walk are read as the menu opens.
  connect(menu, &QMenu::aboutToShow, this, [this] {
    ShowTexts();
    ShowState();
  });
  // Gives the entries texts and states before the first snapshot, from the members' defaults:
  // stopped, nothing to pause or record, sleep off.
  ShowTexts();
  ShowState();
}

void ListeningEntries::ShowPlayer(const PlayerSnapshot& now) {
  m_state = now.state;
  m_canPause = now.canPause;
  m_behindLive = now.behindLive;
  m_canRecord = now.streamPlays;
  m_recording = now.recording;
  m_sleep = now.sleep;
  ShowState();
}

void ListeningEntries::ShowState() {
  const bool paused = m_state == PlayerState::kPaused;
  // Stopped or failed shows the play text, playing the stop text. Paused passes StopKeyOffersPlay
  // but is excluded by `!paused`, so it shows the stop text, matching the stopAsked its click
  // emits.
  m_playStop->setText(
      Qt8(StopKeyOffersPlay(m_state) && !paused ? m_texts.PlayText() : m_texts.StopText()));
  m_pause->setText(Qt8(paused ? m_texts.PlayText() : m_texts.Text("087")));
  // Stays enabled while paused whatever canPause says, or the user could not play on from here.
  m_pause->setEnabled(paused || m_canPause);
  m_live->setEnabled(m_behindLive);
  m_previous->setEnabled(m_steps.CanStep(StationStep::kPrevious));
  m_next->setEnabled(m_steps.CanStep(StationStep::kNext));
  m_record->setText(Qt8(m_texts.Text(m_recording ? "065" : "064")));
  // A running recording keeps the entry enabled even when streamPlays is false, so that it can
  // still be stopped.
  m_record->setEnabled(m_recording || m_canRecord);
  for (QAction* action : m_sleepMenu->actions()) {
    action->setChecked(static_cast<SleepChoice>(action->data().toInt()) == m_sleep);
  }
}

// Leaves out the stop, pause and record entries, whose texts depend on the state: after a change
// of language ShowState has to run as well.
void ListeningEntries::ShowTexts() {
  m_live->setText(Qt8(m_texts.Text("088")));
  m_previous->setText(Qt8(m_texts.Text("120")));
  m_next->setText(Qt8(m_texts.Text("121")));
  m_sleepMenu->setTitle(Qt8(m_texts.Text("070")));
  for (QAction* action : m_sleepMenu->actions()) {
    const auto choice = static_cast<SleepChoice>(action->data().toInt());
    action->setText(Qt8(m_texts.Text(SleepChoiceTextKey(choice))));
  }
  m_alarm->setText(Qt8(m_texts.Text("200")));
  m_export->setText(Qt8(m_texts.Text("083")));
  m_import->setText(Qt8(m_texts.Text("084")));
}

void ListeningEntries::Export() {
  const auto path = m_files.ExportFile(m_owner, m_texts.Text("083"), StationListFolder());
  if (!path) {
    return;
  }
  // Read from the final path, so the format agrees with the ending the dialog settled on. Anything
  // but PLS is written as M3U.
  const auto format = StationListFormatOf(*path);
  emit exportChosen(
      *path, format == StationListFormat::Pls ? StationListFormat::Pls : StationListFormat::M3u);
}

// Emits the path alone, without a format; giving up in the dialog emits nothing.
void ListeningEntries::Import() {
  if (const auto path = m_files.ImportFile(m_owner, m_texts.Text("084"), StationListFolder())) {
    emit importChosen(*path);
  }
}

}  // namespace mv

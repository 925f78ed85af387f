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

QString Qt8(const std::string& text) {
  return QString::fromStdString(text);
}

constexpr std::array kSleepChoices{SleepChoice::Minutes15, SleepChoice::Minutes30,
                                   SleepChoice::Minutes60, SleepChoice::Minutes90,
                                   SleepChoice::EndOfSong, SleepChoice::Off};

}  // namespace

std::optional<std::string> QtStationListFiles::ExportFile(QWidget* owner, const std::string& title,
                                                          const std::string& folder) {
  const QString m3u = QStringLiteral("M3U (*.m3u)");
  const QString pls = QStringLiteral("PLS (*.pls)");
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

ListeningEntries::ListeningEntries(ListeningActions actions, StationListFiles& files,
                                   const LanguageTexts& texts, QObject* parent)
    : QObject(parent), m_actions(std::move(actions)), m_files(files), m_texts(texts) {}

void ListeningEntries::AddTo(QMenu* menu, QWidget* owner) {
  QAction* pause = menu->addAction(QString());
  connect(pause, &QAction::triggered, this, [this] { m_actions.pause.togglePause(); });
  QAction* live = menu->addAction(QString());
  connect(live, &QAction::triggered, this, [this] { m_actions.pause.goLive(); });

  QAction* record = menu->addAction(QString());
  connect(record, &QAction::triggered, this, [this] { m_actions.toggleRecording(); });

  QMenu* sleep = menu->addMenu(QString());
  auto* group = new QActionGroup(sleep);
  for (SleepChoice choice : kSleepChoices) {
    QAction* action = sleep->addAction(QString());
    action->setCheckable(true);
    action->setData(static_cast<int>(choice));
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, choice] { m_actions.chooseSleep(choice); });
  }

  menu->addSeparator();
  QAction* exportFavourites = menu->addAction(QString());
  connect(exportFavourites, &QAction::triggered, this, [this, owner] { Export(owner); });
  QAction* importFavourites = menu->addAction(QString());
  connect(importFavourites, &QAction::triggered, this, [this, owner] { Import(owner); });

  // The texts and the state are read as the menu opens, so a language change or a recording
  // that ended on its own shows without telling the menu.
  connect(menu, &QMenu::aboutToShow, this,
          [this, pause, live, record, sleep, exportFavourites, importFavourites] {
            const bool paused = m_actions.pause.paused();
            pause->setText(Qt8(paused ? m_texts.PlayText() : m_texts.Text("087")));
            pause->setEnabled(paused || m_actions.pause.canPause());
            live->setText(Qt8(m_texts.Text("088")));
            live->setEnabled(m_actions.pause.behindLive());
            const bool recording = m_actions.isRecording();
            record->setText(Qt8(m_texts.Text(recording ? "065" : "064")));
            record->setEnabled(recording || m_actions.canRecord());
            sleep->setTitle(Qt8(m_texts.Text("070")));
            const SleepChoice current = m_actions.sleepChoice();
            for (QAction* action : sleep->actions()) {
              const auto choice = static_cast<SleepChoice>(action->data().toInt());
              action->setText(Qt8(m_texts.Text(SleepChoiceTextKey(choice))));
              action->setChecked(choice == current);
            }
            exportFavourites->setText(Qt8(m_texts.Text("083")));
            importFavourites->setText(Qt8(m_texts.Text("084")));
          });
}

void ListeningEntries::Export(QWidget* owner) {
  const auto path = m_files.ExportFile(owner, m_texts.Text("083"), StationListFolder());
  if (!path) {
    return;
  }
  const auto format = StationListFormatOf(*path);
  m_actions.exportFavourites(
      *path, format == StationListFormat::Pls ? StationListFormat::Pls : StationListFormat::M3u);
}

void ListeningEntries::Import(QWidget* owner) {
  if (const auto path = m_files.ImportFile(owner, m_texts.Text("084"), StationListFolder())) {
    m_actions.importFavourites(*path);
  }
}

}  // namespace mv

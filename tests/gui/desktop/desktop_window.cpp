/*
 * Gives a test a real main window over a temporary data folder, with the test's own audio library
 * and movie player. Settings are written first, because Show points the window at that same
 * folder; Show then wires a player and builds the window on it, and Choose fills the catalogue and
 * plays one row. Window, Mpris, Wired and Choose dereference what Show creates, so Show has to run
 * before them.
 */
#include "desktop_window.h"

#include <QCoreApplication>
#include <filesystem>

#include "bus_commands.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_rows.h"
#include "lang/cp1254.h"

namespace mv::testing {

DesktopWindow::DesktopWindow(AudioLibrary& audio,
                             std::function<std::unique_ptr<FlashControl>()> createFlash,
                             const std::string& serviceHost)
    : m_audio(audio), m_createFlash(std::move(createFlash)), m_serviceHost(serviceHost) {}

DesktopWindow::~DesktopWindow() {
  m_window.reset();
  m_wired.reset();
}

void DesktopWindow::WriteSettings(const TSettingsRecord& record) const {
  WriteSettingsFile(DataFile("melodivanta.dta"), record);
}

bool DesktopWindow::HasSettings() const {
  return std::filesystem::exists(DataFile("melodivanta.dta"));
}

TSettingsRecord DesktopWindow::StoredSettings() const {
  std::optional<TSettingsRecord> record = ReadSettingsFile(DataFile("melodivanta.dta"));
  if (!record) {
    ADD_FAILURE() << "no settings record";
    return {};
  }
  return *record;
}

TfrmMain& DesktopWindow::Show(std::vector<std::string> arguments) {
  // A second Show acts as a restart on the same data folder. The old window goes before the
  // player, texts and history it was given.
  m_window.reset();
  m_wired.reset();
  MainWindowSetup setup = SetupInFolder(m_data.path());
  setup.config.serviceHost = m_serviceHost;
  setup.config.audioDevice = 0;
  setup.arguments = std::move(arguments);
  m_wired = std::make_unique<WiredPlayer>(
      WiredPlayer::Setup{m_audio, edges.ticks, m_serviceHost, setup.paths.HistoryFile(), 100, {}, {}},
      edges.messages, m_messenger);
  MainWindowServices services = edges.Services(m_audio);
  services.createFlash = m_createFlash;
  services.history = &m_wired->history;
  m_window = std::make_unique<TfrmMain>(m_wired->player, m_wired->texts, services, setup);
  m_wired->Attach(*m_window, m_notifier, edges.tray);
  m_window->show();
  return *m_window;
}

void DesktopWindow::Choose(const std::vector<TestStation>& stations, int position) {
  StationTable& table = m_window->Catalogue();
  StationRows rows(table.shape());
  int id = 1;
  for (const TestStation& station : stations) {
    StationRecord record;
    record.setInteger(StationField::kId, id++);
    record.setText(StationField::kRadyoAdi, Utf8ToCp1254(station.name),
                   table.shape().width(StationField::kRadyoAdi));
    // The address is converted to Windows-1254 first and scrambled after that, so the scrambling
    // works on the bytes of the table's encoding; the logo address goes in as it is.
    record.setText(StationField::kUrl, ScrambleText(Utf8ToCp1254(station.url), ScrambleKeys{}),
                   table.shape().width(StationField::kUrl));
    if (!station.logo.empty()) {
      record.setText(StationField::kLogo, station.logo, table.shape().width(StationField::kLogo));
    }
    rows.append(record);
  }
  table.replaceRows(std::move(rows));
  // ListedenCal gets the table but no position, so the row has to be current before the call.
  table.setCurrentPosition(position);
  m_window->ListedenCal(table);
  // What the choice's openings posted meanwhile reaches the player.
  QCoreApplication::processEvents();
}

bool DesktopWindow::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds atMost) {
  return ServeUntil(done, atMost);
}

}  // namespace mv::testing

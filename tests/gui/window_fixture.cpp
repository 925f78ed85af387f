#include "gui/window_fixture.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/settings_record.h"
#include "base/file_io.h"
#include "catalogue/station_file.h"
#include "integrations/about_texts.h"

namespace mv::testing {

void CloseUp(DropDownList* list) {
  list->showPopup();
  list->hidePopup();
}

void CloseUp(DropDownList* list, int index) {
  list->showPopup();
  list->setCurrentIndex(index);
  list->hidePopup();
}

void CloseUp(DropDownList* list, const QString& text) {
  list->showPopup();
  list->setCurrentText(text);
  list->hidePopup();
}

WindowTest::WindowTest() {
  m_config.serviceHost = "radyo.example";
  m_config.catalogueSource = CatalogueSource::kService;
  m_config.shareHost = "share.example";
}

WindowTest::~WindowTest() {
  m_about.reset();
  m_window.reset();
}

void WindowTest::WriteLanguage(const std::string& fileName, const std::string& body) const {
  m_data.Write("language/" + fileName, body);
}

void WindowTest::WriteSettings(const TSettingsRecord& record) const {
  WriteSettingsFile(DataFile("melodivanta.dta"), record);
}

TSettingsRecord WindowTest::StoredSettings() const {
  std::optional<TSettingsRecord> record = ReadSettingsFile(DataFile("melodivanta.dta"));
  if (!record) {
    ADD_FAILURE() << "no settings record";
    return {};
  }
  return *record;
}

void WindowTest::WriteCatalogue(int rows) const {
  StationRows stations(CatalogueShape());
  for (int i = 0; i < rows; ++i) {
    StationRecord record;
    record.setInteger(StationField::kId, i + 1);
    record.setText(StationField::kRadyoAdi, "Station " + std::to_string(i), 40);
    record.setInteger(StationField::kDinlemeSayisi, 0);
    record.setText(StationField::kRadyoKodu, "code" + std::to_string(i), 30);
    stations.append(record);
  }
  WriteFileAtomically(DataFile("melodivanta.lst"), BuildStationFile(stations));
}

TfrmMain& WindowTest::Create(std::vector<std::string> arguments) {
  m_about.reset();
  m_window.reset();
  MainWindowServices services = m_edges.Services(m_audio);
  services.streamOpener = &m_streams;
  services.messenger = &m_messenger;
  if (m_realCatalogueUpdate) services.catalogueUpdater = nullptr;
  MainWindowSetup setup = SetupInFolder(m_data.path());
  setup.config = m_config;
  setup.arguments = std::move(arguments);
  m_window = std::make_unique<TfrmMain>(services, setup);
  m_about = std::make_unique<TfrmHakkinda>(MakeAboutTexts(m_config.serviceHost), m_window->Links());
  m_window->SetAboutBox(m_about.get());
  return *m_window;
}

TfrmMain& WindowTest::Show(std::vector<std::string> arguments) {
  if (!m_window) {
    Create(std::move(arguments));
  }
  m_window->show();
  return *m_window;
}

QRect WindowTest::ScreenArea() const {
  return QGuiApplication::primaryScreen()->geometry();
}

}  // namespace mv::testing

#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/scrambler.h"
#include "catalogue/station_rows.h"
#include "catalogue/station_table.h"
#include "fakes/fake_audio_library.h"
#include "gui/typing.h"
#include "lang/cp1254.h"
#include "temp_folder.h"
#include "tool_run.h"
#include "window/click_label.h"
#include "window/station_model.h"
#include "window/station_pages.h"

namespace mv::testing {

// One catalogue row as a test writes it (UTF-8, plain address); nullopt is a missing field.
struct Station {
  // Tests fill these by position, so their order matters: {"Uzun", {}, {}, "u61", address} leaves
  // city and genre missing and keeps id 1 and listens 5.
  std::optional<std::string> name{};
  std::optional<std::string> city{};
  std::optional<std::string> genre{};
  std::optional<std::string> code{};
  std::optional<std::string> url{};
  // The numbers are present by default, unlike the texts; a test of missing numbers passes
  // std::nullopt.
  std::optional<int> id = 1;
  std::optional<int> listens = 5;
  std::optional<std::string> frequency{};
};

// Sets just the fields that have a value, so a missing text stays distinct from an empty one.
// Texts are converted to Windows-1254 first, and each width comes from the shape of the table that
// will hold the record.
inline StationRecord RecordOf(const Station& s, const StationShape& shape) {
  StationRecord record;
  auto text = [&](StationField field, const std::optional<std::string>& value) {
    if (value) record.setText(field, Utf8ToCp1254(*value), shape.width(field));
  };
  text(StationField::kRadyoAdi, s.name);
  text(StationField::kSehir, s.city);
  text(StationField::kYayinTarzi, s.genre);
  text(StationField::kRadyoKodu, s.code);
  text(StationField::kFrekans, s.frequency);
  // The address is scrambled instead of converted. MakePages gives the pages keys built the same
  // way, so they can read it back.
  if (s.url) {
    record.setText(StationField::kUrl, ScrambleText(*s.url, ScrambleKeys{}),
                   shape.width(StationField::kUrl));
  }
  if (s.id) record.setInteger(StationField::kId, *s.id);
  if (s.listens) record.setInteger(StationField::kDinlemeSayisi, *s.listens);
  return record;
}

inline StationRows RowsOf(const std::vector<Station>& stations, const StationShape& shape) {
  StationRows rows(shape);
  for (const Station& s : stations) rows.append(RecordOf(s, shape));
  return rows;
}

// The rows of a favourites file as `melodivanta-tool stations dump --favourites --plain` shows
// them; an empty list when there is no file.
inline std::vector<nlohmann::json> DumpFavourites(const std::string& path) {
  ToolResult result = RunTool("stations dump --favourites --plain '" + path + "'");
  std::vector<nlohmann::json> rows;
  // Every non-zero exit of the tool reads as an empty list, not only a missing file.
  if (result.exitCode != 0) return rows;
  std::size_t start = 0;
  while (start < result.out.size()) {
    std::size_t end = result.out.find('\n', start);
    // Each line is one JSON object. The loop relies on a line feed after the last one too, so that
    // `end + 1` reaches the output's size and stops it.
    rows.push_back(nlohmann::json::parse(result.out.substr(start, end - start)));
    start = end + 1;
  }
  return rows;
}

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "catalogue-pages-test";
  static char* argv[] = {name, nullptr};
#ifdef MV_TEST_SCALE_FACTOR
  // Before the application exists: the whole window at this scale, as on a high-density screen.
  qputenv("QT_SCALE_FACTOR", MV_TEST_SCALE_FACTOR);
#endif
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// The station pages in a window of their own, over a temporary data folder. The rows asked to
// be played and the errors shown are recorded. The controls are the pages' own; a test drives
// them with clicks and keys.
class PagesTest : public ::testing::Test {
 protected:
  PagesTest() {
    window.resize(426, 420);
    catalogueFile = folder.path() + "/melodivanta.lst";
    favouritesFile = folder.path() + "/melodivanta.fvr";
  }

  void MakePages(std::string serviceHost = "127.0.0.1:1") {
    pages.reset();
    StationPagesServices services;
    services.catalogueJob = [this](const std::string& address) -> CatalogueJob {
      return [this, address](const TransferProgress& progress) { return job(address, progress); };
    };
    services.timeText = [] { return std::string("12:34:56"); };
    services.showError = [this](const std::string& text) { errors.push_back(text); };
    StationPagesSetup setup{favouritesFile, serviceHost, ScrambleKeys{}};
    setup.updatedNotice = updatedNotice;
    pages = std::make_unique<StationPages>(
        &window, new QWidget, StationLists{*catalogue, *favourites}, services, setup, texts);
    QObject::connect(pages.get(), &StationPages::playRowAsked, [this](StationTable& table) {
      events.push_back("play " + table.name() + " " +
                       (table.isEmpty() ? std::string("-") : table.textUtf8("RADYOADI")));
    });
    PageControl = pages->PageControl();
    tKriter = pages->tKriter();
    btnGuncelle = pages->btnGuncelle();
    lRadyoSayisi = pages->lRadyoSayisi();
    Grid = pages->Grid();
    GridFavorilerim = pages->GridFavorilerim();
    grpRadyoEkle = pages->grpRadyoEkle();
    txtYeniRadyoAdi = pages->txtYeniRadyoAdi();
    txtYeniYayinUrl = pages->txtYeniYayinUrl();
    PageControl->show();
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  void LoadCatalogue(const std::vector<Station>& stations) {
    catalogue->replaceRows(RowsOf(stations, catalogue->shape()));
  }

  // The names the catalogue view shows, top to bottom.
  static std::vector<std::string> Names(const QTableView& view) {
    std::vector<std::string> names;
    // Reads the model, so rows scrolled out of sight count too.
    for (int row = 0; row < view.model()->rowCount(); ++row) {
      names.push_back(view.model()->index(row, 0).data().toString().toStdString());
    }
    return names;
  }
  // Gives -1 when no row is current. The view needs its model first, as the selection model comes
  // with it.
  static int CurrentViewRow(const QTableView& view) {
    return view.selectionModel()->currentIndex().row();
  }

  // The user replaces the search text by typing, key by key.
  void Type(const QString& text) {
    PageControl->setCurrentIndex(0);
    tKriter->setFocus();
    if (!tKriter->text().isEmpty()) {
      QTest::keyClick(tKriter, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(tKriter, Qt::Key_Backspace);
    }
    TypeText(tKriter, text);
  }

  // The user replaces the text of a box on the current page.
  static void Retype(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    TypeText(box, text);
  }

  // A left click in the middle of a control, on the page that holds it.
  void Click(QWidget* control) {
    for (int page = 0; page < PageControl->count(); ++page) {
      if (PageControl->widget(page)->isAncestorOf(control)) PageControl->setCurrentIndex(page);
    }
    ASSERT_TRUE(control->isVisible()) << control->objectName().toStdString();
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
  }

  // How many files the data folder holds: a failed update leaves nothing beside the catalogue.
  std::size_t FilesInFolder() const {
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
      ++files;
    return files;
  }

  // Clicks "Güncelle" and lets the window's thread run until the update has ended.
  void UpdateAndWait() {
    Click(btnGuncelle);
    WaitForUpdate();
  }
  void WaitForUpdate() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return !pages->IsUpdating(); }, 60000));
  }

  // The application exists before any widget below.
  QApplication& app = App();
  TempFolder folder;
  std::string catalogueFile;
  std::string favouritesFile;
  std::unique_ptr<StationTable> catalogue = MakeCatalogueTable();
  std::unique_ptr<StationTable> favourites = MakeFavouritesTable();
  QWidget window;
  LanguageTexts texts;
  std::chrono::milliseconds updatedNotice{std::chrono::seconds(4)};
  std::vector<std::string> events;
  std::vector<std::string> errors;
  // The update's work on its own thread, given the service's address of the moment.
  std::function<UpdateResult(const std::string& address, const TransferProgress& progress)> job =
      [](const std::string&, const TransferProgress&) {
        return UpdateResult{UpdateFailure::kNoAnswer, "no answer", StationRows(CatalogueShape())};
      };
  std::unique_ptr<StationPages> pages;
  // The pages' controls, named as on the form.
  QTabWidget* PageControl = nullptr;
  QLineEdit* tKriter = nullptr;
  ClickLabel* btnGuncelle = nullptr;
  QLabel* lRadyoSayisi = nullptr;
  QTableView* Grid = nullptr;
  QTableView* GridFavorilerim = nullptr;
  QGroupBox* grpRadyoEkle = nullptr;
  QLineEdit* txtYeniRadyoAdi = nullptr;
  QLineEdit* txtYeniYayinUrl = nullptr;
};

}  // namespace mv::testing

#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "catalogue/catalogue_update.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_table.h"
#include "lang/language_texts.h"


class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QWidget;

namespace mv {

class StationModel;

// The main window's controls the station pages use, made and placed by the window.
struct CatalogueControls {
  QWidget* window = nullptr;
  QTabWidget* PageControl = nullptr;
  QLineEdit* tKriter = nullptr;
  QLabel* btnGuncelle = nullptr;
  QLabel* lRadyoSayisi = nullptr;
  QTableView* Grid = nullptr;
  QTableView* GridFavorilerim = nullptr;
  QGroupBox* grpRadyoEkle = nullptr;
  QLineEdit* txtYeniRadyoAdi = nullptr;
  QLineEdit* txtYeniYayinUrl = nullptr;
};

// Downloads and loads the catalogue. The window asks for it when the catalogue file is empty.
class CatalogueUpdater {
 public:
  virtual ~CatalogueUpdater() = default;
  virtual void VeritabaniGuncelle() = 0;
};

// What the station pages use outside themselves; tests pass fakes.
struct CatalogueServices {
  // Plays the current row of a table.
  std::function<void(StationTable&)> playRow;
  // Blocks the window's thread for the given milliseconds.
  std::function<void(int)> wait;
  // The update of the catalogue file and its rows, made on the window's thread and run on a
  // thread of its own; `serviceAddress` is the service's catalogue address of this moment.
  std::function<CatalogueJob(const std::string& serviceAddress)> catalogueJob;
  // The current time of day as the catalogue address carries it.
  std::function<std::string()> timeText;
  // Shows the text of a failure that ends a handler.
  std::function<void(const std::string&)> showError;
};

struct CataloguePaths {
  std::string catalogueFile;
  std::string favouritesFile;
  std::string serviceHost;
  ScrambleKeys keys;
};

// The catalogue and favourites pages: the two station views, the search box, the station
// count, playing from the views, the favourites' buttons and the catalogue update. The texts
// are the window's current language texts, read when a caption is set.
//
// The update runs on a thread of its own: it reports its progress and its end to the window's
// thread through queued calls, and the views keep showing the old rows until the new ones
// replace them at once. Destroying the pages cancels a running update and waits for its thread.
class CataloguePages final : public QObject, public CatalogueUpdater {
  Q_OBJECT

 public:
  CataloguePages(StationTable& QRadyolar, StationTable& QFavorilerim, CatalogueControls controls,
                 CatalogueServices services, CataloguePaths paths, const LanguageTexts& texts,
                 QObject* parent = nullptr);
  ~CataloguePages() override;

  // The station count label: the count text, the number of stations in the catalogue, a blank.
  void SetStationCount();

  // -- handlers
  void tKriterPropertiesChange();
  void GridDBTableViewDblClick(int viewRow);
  void GridDBTableViewKeyDown(int key);
  void GridDBFavorilerimTableViewDblClick(int viewRow);
  void GridDBFavorilerimTableViewKeyDown(int key);
  void lFavorilerimeEkleClick();
  void lFavorilerimdenCikarClick();
  void lRadyoEkleClick();
  void btnYeniRadyoKaydetClick();
  void btnYeniRadyoKapatClick();
  void btnGuncelleClick();
  // Starts the update unless one runs; returns at once.
  void VeritabaniGuncelle() override;
  bool isUpdating() const { return m_update != nullptr; }

 signals:
  // The update ended: the new rows are shown, or its failure was shown.
  void updateFinished();

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void ConnectControls();
  void SetUpdateCaption(const std::string& text);
  void ShowUpdateProgress(long long received, long long total);
  void FinishUpdate(UpdateResult result);
  template <typename Handler>
  void Guarded(Handler&& handler);

  StationTable& QRadyolar;
  StationTable& QFavorilerim;
  CatalogueControls m_controls;
  CatalogueServices m_services;
  CataloguePaths m_paths;
  const LanguageTexts& m_texts;
  std::unique_ptr<StationModel> m_catalogueModel;
  std::unique_ptr<StationModel> m_favouritesModel;
  struct UpdateRun;
  std::unique_ptr<UpdateRun> m_update;
};

}  // namespace mv

#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue_update.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_table.h"
#include "lang/language_texts.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace mv {

class ClickLabel;
class StationModel;

// Downloads and loads the catalogue. The window asks for it when the catalogue file is empty.
class CatalogueUpdater {
 public:
  virtual ~CatalogueUpdater() = default;
  // Starts an update unless one runs; returns at once.
  virtual void UpdateCatalogue() = 0;
};

// The two station tables the pages show; both outlive the pages.
struct StationLists {
  StationTable& catalogue;
  StationTable& favourites;
};

// What the station pages use outside themselves; tests pass fakes.
struct StationPagesServices {
  // The update of the catalogue file and its rows, made on the window's thread and run on a
  // thread of its own; `serviceAddress` is the service's catalogue address of this moment.
  std::function<CatalogueJob(const std::string& serviceAddress)> catalogueJob;
  // The current time of day as the catalogue address carries it.
  std::function<std::string()> timeText;
  // Shows the text of a failure that ends a handler, or why a request cannot be done.
  std::function<void(const std::string&)> showError;
};

struct StationPagesSetup {
  std::string favouritesFile;
  std::string serviceHost;
  ScrambleKeys keys;
  // How long the station count says that an update succeeded.
  std::chrono::milliseconds updatedNotice{std::chrono::seconds(4)};
};

// The page control below the banner with the station pages, one piece with what they do: the
// catalogue tab (search box, update button, station count, fold buttons, the grid and its link
// buttons) and the favourites tab (the grid, its buttons and the own-station box), with the
// settings page as the third tab. A row the user plays is asked for with `playRowAsked`; the
// link and fold buttons only say they were clicked (ClickLabel::clicked), as the window decides
// what they open. The texts are the window's current language texts, read when a caption is set.
//
// The catalogue update runs on a thread of its own: it reports its progress and its end to the
// window's thread through queued calls, and the views keep showing the old rows until the new
// ones replace them at once. Destroying the pages cancels a running update, waits for its thread
// and deletes the page control with every page in it.
class StationPages final : public QObject, public CatalogueUpdater {
  Q_OBJECT

 public:
  StationPages(QWidget* window, QWidget* settings, StationLists lists,
               StationPagesServices services, StationPagesSetup setup, const LanguageTexts& texts);
  ~StationPages() override;

  QTabWidget* PageControl() const { return m_PageControl; }
  QWidget* tabRadyolar() const { return m_tabRadyolar; }
  QWidget* tabFavorilerim() const { return m_tabFavorilerim; }
  QFrame* pnlToolbar() const { return m_pnlToolbar; }
  QLabel* lArama() const { return m_lArama; }
  QLineEdit* tKriter() const { return m_tKriter; }
  ClickLabel* btnGuncelle() const { return m_btnGuncelle; }
  QLabel* lRadyoSayisi() const { return m_lRadyoSayisi; }
  ClickLabel* btYukari() const { return m_btYukari; }
  ClickLabel* iListeyiKapat() const { return m_iListeyiKapat; }
  QTableView* Grid() const { return m_Grid; }
  ClickLabel* lFavorilerimeEkle() const { return m_lFavorilerimeEkle; }
  ClickLabel* lWebSayfasi() const { return m_lWebSayfasi; }
  ClickLabel* lRadyoFacebookPaylas() const { return m_lRadyoFacebookPaylas; }
  ClickLabel* lProgramFacebookPaylas() const { return m_lProgramFacebookPaylas; }
  QTableView* GridFavorilerim() const { return m_GridFavorilerim; }
  ClickLabel* lRadyoEkle() const { return m_lRadyoEkle; }
  ClickLabel* lFavorilerimdenCikar() const { return m_lFavorilerimdenCikar; }
  QGroupBox* grpRadyoEkle() const { return m_grpRadyoEkle; }
  QLabel* lYeniRadyoAdi() const { return m_lYeniRadyoAdi; }
  QLineEdit* txtYeniRadyoAdi() const { return m_txtYeniRadyoAdi; }
  QLabel* lYeniRadyoUrl() const { return m_lYeniRadyoUrl; }
  QLineEdit* txtYeniYayinUrl() const { return m_txtYeniYayinUrl; }
  QPushButton* btnYeniRadyoKaydet() const { return m_btnYeniRadyoKaydet; }
  QPushButton* btnYeniRadyoKapat() const { return m_btnYeniRadyoKapat; }
  // The controls in the order Tab walks them: the search box, the list and the buttons under
  // it, then the update and fold buttons; on the favourites tab the list, its buttons and the
  // own-station box.
  std::vector<QWidget*> TabOrder() const;

  // The station count label: the count text, the number of stations in the catalogue, a blank.
  void ShowStationCount();
  void UpdateCatalogue() override;
  bool IsUpdating() const { return m_update != nullptr; }

 signals:
  // The user asked to play the current row of `table`.
  void playRowAsked(StationTable& table);
  // The update ended: the new rows are shown, or its failure was shown.
  void updateFinished();

 private:
  void CreateCatalogueTab();
  void CreateFavouritesTab();
  void ConnectControls();
  bool eventFilter(QObject* watched, QEvent* event) override;
  template <typename Handler>
  void Guarded(Handler&& handler);

  // -- handlers, named after the controls they serve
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
  void VeritabaniGuncelle();

  void ShowOwnStationBox(bool shown);
  void SetUpdateCaption(const std::string& text);
  void ShowUpdateProgress(long long received, long long total);
  void FinishUpdate(UpdateResult result);

  StationLists m_lists;
  StationPagesServices m_services;
  StationPagesSetup m_setup;
  const LanguageTexts& m_texts;
  QWidget* m_window;
  std::unique_ptr<StationModel> m_catalogueModel;
  std::unique_ptr<StationModel> m_favouritesModel;
  // Brings the station count back after it said that an update succeeded.
  QTimer m_countBack;
  struct UpdateRun;
  std::unique_ptr<UpdateRun> m_update;

  QTabWidget* m_PageControl = nullptr;
  QWidget* m_tabRadyolar = nullptr;
  QWidget* m_tabFavorilerim = nullptr;
  QFrame* m_pnlToolbar = nullptr;
  QLabel* m_lArama = nullptr;
  QLineEdit* m_tKriter = nullptr;
  ClickLabel* m_btnGuncelle = nullptr;
  QLabel* m_lRadyoSayisi = nullptr;
  ClickLabel* m_btYukari = nullptr;
  ClickLabel* m_iListeyiKapat = nullptr;
  QTableView* m_Grid = nullptr;
  ClickLabel* m_lFavorilerimeEkle = nullptr;
  ClickLabel* m_lWebSayfasi = nullptr;
  ClickLabel* m_lRadyoFacebookPaylas = nullptr;
  ClickLabel* m_lProgramFacebookPaylas = nullptr;
  QTableView* m_GridFavorilerim = nullptr;
  ClickLabel* m_lRadyoEkle = nullptr;
  ClickLabel* m_lFavorilerimdenCikar = nullptr;
  QGroupBox* m_grpRadyoEkle = nullptr;
  QLabel* m_lYeniRadyoAdi = nullptr;
  QLineEdit* m_txtYeniRadyoAdi = nullptr;
  QLabel* m_lYeniRadyoUrl = nullptr;
  QLineEdit* m_txtYeniYayinUrl = nullptr;
  QPushButton* m_btnYeniRadyoKaydet = nullptr;
  QPushButton* m_btnYeniRadyoKapat = nullptr;
};

}  // namespace mv

/*
 * Drives the catalogue and favourites pages: it turns typing, double clicks and keys into
 * searches, playback and edits of the two station tables, and renews the catalogue in the
 * background. Most handlers run inside `Guarded`, which hands failures to the services' error
 * display. An update passes from `VeritabaniGuncelle` to a worker thread, whose progress and
 * result return as queued calls to `ShowUpdateProgress` and `FinishUpdate`, so tables and widgets
 * are touched on the window's thread. `m_update` marks a running update: it is set once the worker
 * has started and cleared after the worker is joined.
 */
#include "window/catalogue_pages.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

#include "app/caption_rules.h"
#include "catalogue/favourites.h"
#include "catalogue/inet_file.h"
#include "catalogue/station_file.h"
#include "catalogue/station_search.h"
#include "window/guarded.h"
#include "window/station_grid.h"
#include "window/station_model.h"

namespace mv {
namespace {

// Must match the position of the favourites page in the window's `PageControl`.
constexpr int kFavouritesTab = 1;
constexpr int kAddWaitMs = 1000;
// The caption shows the download's progress at most this often.
constexpr std::chrono::milliseconds kProgressEvery{100};

QString Qt8(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

bool IsEnter(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// One update under way. The worker alone reads `lastShown`; `cancel` is set by the window's
// thread when the pages go away.
struct CataloguePages::UpdateRun {
  // Atomic because the window's thread writes it while the worker reads it.
  std::atomic<bool> cancel{false};
  std::chrono::steady_clock::time_point lastShown{};
  std::thread worker;
};

// Both grids must exist already, as they are dereferenced here. `texts` is kept by reference, so
// it must outlive the pages.
CataloguePages::CataloguePages(StationTable& catalogue, StationTable& favourites,
                               CatalogueControls controls, CatalogueServices services,
                               CataloguePaths paths, const LanguageTexts& texts, QObject* parent)
    : QObject(parent),
      QRadyolar(catalogue),
      QFavorilerim(favourites),
      m_controls(controls),
      m_services(std::move(services)),
      m_paths(std::move(paths)),
      m_texts(texts),
      m_catalogueModel(std::make_unique<StationModel>(catalogue)),
      m_favouritesModel(std::make_unique<StationModel>(favourites)) {
  SetUpStationGrid(*m_controls.Grid, *m_catalogueModel);
  SetUpStationGrid(*m_controls.GridFavorilerim, *m_favouritesModel);
  ConnectControls();
}

// The worker captures `this`, so it has to be joined before any member goes; destroying a joinable
// `std::thread` would also end the program. Calls it has already queued are dropped with this
// object.
CataloguePages::~CataloguePages() {
  if (m_update) {
    m_update->cancel = true;
    m_update->worker.join();
  }
  // The views outlive this object inside the window; they must not keep a dead model.
  if (m_controls.Grid->model() == m_catalogueModel.get()) m_controls.Grid->setModel(nullptr);
  if (m_controls.GridFavorilerim->model() == m_favouritesModel.get()) {
    m_controls.GridFavorilerim->setModel(nullptr);
  }
}

template <typename Handler>
void CataloguePages::Guarded(Handler&& handler) {
  RunGuarded(handler, m_services.showError);
}

void CataloguePages::ConnectControls() {
  connect(m_controls.tKriter, &QLineEdit::textChanged, this, [this] { tKriterPropertiesChange(); });
  // Qt delivers keys to the view but mouse events to its viewport, so both are watched.
  for (QTableView* view : {m_controls.Grid, m_controls.GridFavorilerim}) {
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
  }
}

// Returning true keeps the event from the view. That includes a double click beside the rows, and
// Space on the favourites, where the handler then does nothing.
bool CataloguePages::eventFilter(QObject* watched, QEvent* event) {
  QTableView* view = nullptr;
  for (QTableView* candidate : {m_controls.Grid, m_controls.GridFavorilerim}) {
    if (watched == candidate || watched == candidate->viewport()) view = candidate;
  }
  if (view == nullptr) return QObject::eventFilter(watched, event);
  bool catalogue = view == m_controls.Grid;
  if (event->type() == QEvent::MouseButtonDblClick && watched == view->viewport()) {
    int row = DataRowAt(*view, static_cast<QMouseEvent*>(event)->position().toPoint());
    catalogue ? GridDBTableViewDblClick(row) : GridDBFavorilerimTableViewDblClick(row);
    return true;
  }
  if (event->type() == QEvent::KeyPress && watched == view) {
    int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Space || IsEnter(key)) {
      catalogue ? GridDBTableViewKeyDown(key) : GridDBFavorilerimTableViewKeyDown(key);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void CataloguePages::SetStationCount() {
  m_controls.lRadyoSayisi->setText(
      Qt8(StationCountCaption(m_texts.StationCountText(), QRadyolar.rows().size())));
}

// The repaint draws the caption at once, without waiting for the event loop.
void CataloguePages::SetUpdateCaption(const std::string& text) {
  m_controls.btnGuncelle->setText(Qt8(UpdateButtonCaption(text)));
  m_controls.btnGuncelle->repaint();
}

void CataloguePages::tKriterPropertiesChange() {
  Guarded([&] { ApplySearch(QRadyolar, m_controls.tKriter->text().toStdString()); });
}

// `viewRow` only tells whether a row was hit; what plays is the table's current row.
void CataloguePages::GridDBTableViewDblClick(int viewRow) {
  if (viewRow < 0) return;
  GridDBTableViewKeyDown(Qt::Key_Return);
}

void CataloguePages::GridDBTableViewKeyDown(int key) {
  if (key != Qt::Key_Space && !IsEnter(key)) return;
  // The player ends what plays before it opens the row.
  Guarded([&] { m_services.playRow(QRadyolar); });
}

void CataloguePages::GridDBFavorilerimTableViewDblClick(int viewRow) {
  if (viewRow < 0) return;
  Guarded([&] { m_services.playRow(QFavorilerim); });
}

// Unlike in the catalogue, Space does not play here.
void CataloguePages::GridDBFavorilerimTableViewKeyDown(int key) {
  if (!IsEnter(key)) return;
  Guarded([&] { m_services.playRow(QFavorilerim); });
}

// When nothing is copied, the tab and the file stay as they are. Otherwise the favourites page is
// brought up before the wait, and the file is written last.
void CataloguePages::lFavorilerimeEkleClick() {
  Guarded([&] {
    if (!CopyCatalogueRowToFavourites(QRadyolar, QFavorilerim)) return;
    m_controls.PageControl->setCurrentIndex(kFavouritesTab);
    m_services.wait(kAddWaitMs);
    SaveStationFile(QFavorilerim, m_paths.favouritesFile);
  });
}

void CataloguePages::lFavorilerimdenCikarClick() {
  Guarded([&] { RemoveCurrentFavourite(QFavorilerim, m_paths.favouritesFile); });
}

void CataloguePages::lRadyoEkleClick() {
  m_controls.txtYeniRadyoAdi->clear();
  m_controls.txtYeniYayinUrl->clear();
  m_controls.grpRadyoEkle->show();
}

// If the station is not added, the box stays open with the typed text.
void CataloguePages::btnYeniRadyoKaydetClick() {
  Guarded([&] {
    if (!AddOwnStation(QFavorilerim, m_controls.txtYeniRadyoAdi->text().toStdString(),
                       m_controls.txtYeniYayinUrl->text().toStdString(), m_paths.keys,
                       m_paths.favouritesFile)) {
      return;
    }
    m_controls.grpRadyoEkle->hide();
  });
}

void CataloguePages::btnYeniRadyoKapatClick() {
  m_controls.grpRadyoEkle->hide();
}

// The running update is checked first, so a second click does not wipe a search typed meanwhile.
void CataloguePages::btnGuncelleClick() {
  if (m_update) return;
  Guarded([&] {
    m_controls.tKriter->clear();
    VeritabaniGuncelle();
  });
}

// Checked here too, since callers can come through `CatalogueUpdater` without the button. If
// making the job throws, `m_update` is still empty and a later attempt can start.
void CataloguePages::VeritabaniGuncelle() {
  if (m_update) return;
  m_controls.window->raise();
  m_controls.window->activateWindow();
  CatalogueJob job =
      m_services.catalogueJob(CatalogueAddress(m_paths.serviceHost, m_services.timeText()));
  auto update = std::make_unique<UpdateRun>();
  // Stays valid after the move into `m_update`: the pointer's owner changes, not the object's
  // address.
  UpdateRun* run = update.get();
  // The worker's end reaches this thread as a queued call, so after m_update is set below.
  run->worker = std::thread([this, run, job = std::move(job)] {
    // Reports that come too early are dropped, not delayed: after one shown at 0 ms, one at 60 ms
    // is skipped and one at 120 ms is shown.
    TransferProgress progress = [this, run](long long received, long long total) {
      if (run->cancel) return false;
      auto now = std::chrono::steady_clock::now();
      if (now - run->lastShown >= kProgressEvery) {
        run->lastShown = now;
        QMetaObject::invokeMethod(
            this, [this, received, total] { ShowUpdateProgress(received, total); },
            Qt::QueuedConnection);
      }
      return true;
    };
    // Shared so that the queued call carries a pointer to the rows, not a copy of them.
    auto result = std::make_shared<UpdateResult>(
        UpdateResult{UpdateFailure::kCancelled, {}, StationRows(CatalogueShape())});
    // An exception leaving a thread's function would end the program, so it becomes a failed
    // result.
    try {
      *result = job(progress);
    } catch (const std::exception& error) {
      *result = {UpdateFailure::kFile, UpdateFailureText(UpdateFailure::kFile, 0, error.what()),
                 StationRows(CatalogueShape())};
    }
    // `cancel` is set by the destructor alone, which is then waiting in `join`; nobody is left to
    // take the result.
    if (run->cancel) return;
    QMetaObject::invokeMethod(
        this, [this, result] { FinishUpdate(std::move(*result)); }, Qt::QueuedConnection);
  });
  m_update = std::move(update);
  SetUpdateCaption(m_texts.UpdatingText());
}

// A late report must not bring the updating caption back after the end.
void CataloguePages::ShowUpdateProgress(long long received, long long total) {
  if (!m_update) return;
  SetUpdateCaption(UpdateProgressText(m_texts.UpdatingText(), received, total));
}

// Queuing this call is the worker's last step, so the join is short. The run is cleared before the
// result is handled, so a new update can start even after a failure.
void CataloguePages::FinishUpdate(UpdateResult result) {
  m_update->worker.join();
  m_update.reset();
  SetUpdateCaption(m_texts.UpdateText());
  Guarded([&] {
    // Throwing takes the message to `Guarded`'s error display; a cancelled run ends silently.
    // Either way the old rows stay.
    if (result.failure != UpdateFailure::kNone) {
      if (result.failure != UpdateFailure::kCancelled) throw std::runtime_error(result.message);
      return;
    }
    QRadyolar.replaceRows(std::move(result.rows));
    // A search typed while the update ran goes on over the new rows.
    const std::string search = m_controls.tKriter->text().toStdString();
    if (search.empty()) {
      QRadyolar.clearRowFilter();
    } else {
      ApplySearch(QRadyolar, search);
    }
    SetStationCount();
  });
  // Outside `Guarded`, so listeners hear of failed updates too.
  emit updateFinished();
}

}  // namespace mv

// The page control below the banner: the catalogue and favourites tabs with their grids, the
// search box, the update button, the station count and the own-station box, and the settings
// tab; what each control does, and the catalogue update.

#include "window/station_pages.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <atomic>
#include <exception>
#include <thread>

#include "app/caption_rules.h"
#include "base/text_trim.h"
#include "catalogue/favourites.h"
#include "catalogue/inet_file.h"
#include "catalogue/station_file.h"
#include "catalogue/station_search.h"
#include "lang/text_util.h"
#include "window/click_label.h"
#include "window/control_makers.h"
#include "window/guarded.h"
#include "window/skin_fonts.h"
#include "window/skin_widgets.h"
#include "window/station_grid.h"
#include "window/station_model.h"

namespace mv {
namespace {

// The index follows the order of the constructor's addTab calls: station list 0, favourites 1,
// settings 2. Reordering those calls means changing this number.
constexpr int kFavouritesTab = 1;
// The caption shows the download's progress at most this often.
constexpr std::chrono::milliseconds kProgressEvery{100};
// The favourites' list, whole while the own-station box is closed; the box opens below its
// shortened list, never over a row.
constexpr QRect kFavouritesGrid(0, -1, 397, 241);
// Its bottom row is 132 + 108 - 1 = 239, the same as that of the whole list (-1 + 241 - 1), so the
// box covers just the strip that the shortened list gives up.
constexpr QRect kOwnStationBox(36, 132, 324, 108);
// The largest pixel size SetUpdateCaption tries; it goes down from here to 9.
constexpr int kUpdateFontSize = 11;

// Texts of the language file (built-in Turkish defaults in lang/language_texts.cpp).
constexpr char kEmptyNameKey[] = "100";
constexpr char kEmptyAddressKey[] = "101";
// This text takes a number: FinishUpdate formats the count of loaded stations into it.
constexpr char kUpdatedKey[] = "104";

QString Qt8(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

// Qt reports the main key and the keypad's as two different keys; both must count as Enter.
bool IsEnter(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QTableView* StationView(QWidget* parent, const QRect& place, const char* name,
                        StationModel& model) {
  auto* view = new QTableView(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setShowGrid(false);
  view->setAlternatingRowColors(true);
  SetUpStationGrid(*view, model);
  PlaceWithWholeRows(*view, place);
  return view;
}

QLineEdit* TextBox(QWidget* parent, const QRect& place, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(place);
  box->setFont(TahomaFont(11));
  return box;
}

QPushButton* PushButton(QWidget* parent, const QRect& place, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(place);
  button->setFont(TahomaFont(11));
  return button;
}

}  // namespace

// One update under way. The worker alone reads `lastShown`; `cancel` is set by the window's
// thread when the pages go away.
struct StationPages::UpdateRun {
  // Atomic, as one thread writes it while the other reads it. The worker looks at it at each
  // progress report and once after the job, so a cancel takes effect at the next of these points.
  std::atomic<bool> cancel{false};
  // Starts at the clock's epoch, so the first report of a run counts as due.
  std::chrono::steady_clock::time_point lastShown{};
  // Must be joined before the run is destroyed: destroying a joinable std::thread ends the
  // program. FinishUpdate and the destructor of the pages both do so.
  std::thread worker;
};

// Builds the pages first and wires them last, since ConnectControls uses controls of both tabs.
// The tabs start without a parent; addTab hands them, and the caller's settings page, to the page
// control, which then deletes them.
StationPages::StationPages(QWidget* window, QWidget* settings, StationLists lists,
                           StationPagesServices services, StationPagesSetup setup,
                           const LanguageTexts& texts)
    : m_lists(lists),
      m_services(std::move(services)),
      m_setup(std::move(setup)),
      m_texts(texts),
      m_window(window),
      m_catalogueModel(std::make_unique<StationModel>(lists.catalogue)),
      m_favouritesModel(std::make_unique<StationModel>(lists.favourites)) {
  m_PageControl = new QTabWidget(window);
  m_PageControl->setObjectName(QStringLiteral("PageControl"));
  m_PageControl->setGeometry(14, 123, 398, 284);
  m_PageControl->setFont(TahomaFont(11, true));
  m_PageControl->setDocumentMode(true);
  m_tabRadyolar = new QWidget;
  m_tabRadyolar->setObjectName(QStringLiteral("tabRadyolar"));
  m_tabFavorilerim = new QWidget;
  m_tabFavorilerim->setObjectName(QStringLiteral("tabFavorilerim"));
  m_PageControl->addTab(m_tabRadyolar, QStringLiteral("Radyo Listesi"));
  m_PageControl->addTab(m_tabFavorilerim, QStringLiteral("Favorilerim"));
  m_PageControl->addTab(settings, QStringLiteral("Ayarlar"));
  CreateCatalogueTab();
  CreateFavouritesTab();
  // One notice needs one return to the count; without this the timer would go on firing and
  // rewriting the label.
  m_countBack.setSingleShot(true);
  connect(&m_countBack, &QTimer::timeout, this, [this] { ShowStationCount(); });
  ConnectControls();
}

StationPages::~StationPages() {
  // The run exists until FinishUpdate has handled it on this thread, so a worker that is already
  // done but whose end is still queued is joined here too. Calls still queued for this object are
  // dropped when the QObject goes, so none reaches deleted controls.
  if (m_update) {
    m_update->cancel = true;
    m_update->worker.join();
  }
  // The views go before the models they show.
  delete m_PageControl;
}

void StationPages::CreateCatalogueTab() {
  m_pnlToolbar = new QFrame(m_tabRadyolar);
  m_pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
  m_pnlToolbar->setGeometry(0, 0, 398, 23);

  m_lArama = PlainLabel(m_pnlToolbar, QRect(3, 3, 50, 17), "lArama");
  m_lArama->setText(QStringLiteral("Arama"));
  m_lArama->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_lArama->setFont(TahomaFont(11, true));

  m_tKriter = TextBox(m_pnlToolbar, QRect(57, 2, 70, 19), "tKriter");
  m_tKriter->setFont(TahomaFont(11, true));

  m_btnGuncelle = new ClickLabel(m_pnlToolbar);
  m_btnGuncelle->setObjectName(QStringLiteral("btnGuncelle"));
  // Wider than designed, taken from the count's room, so that "Güncelleniyor 100%" fits.
  m_btnGuncelle->setGeometry(132, 2, 129, 20);
  m_btnGuncelle->setCursor(Qt::PointingHandCursor);
  // Comes after setGeometry, because the caption is fitted to the label's width at the moment of
  // the call.
  SetUpdateCaption(m_texts.UpdateText());

  m_lRadyoSayisi = ElidingLabel(m_pnlToolbar, QRect(262, 2, 114, 19), "lRadyoSayisi");
  m_lRadyoSayisi->setText(QStringLiteral("Radyo Sayısı : 0"));
  m_lRadyoSayisi->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_lRadyoSayisi->setFont(TahomaFont(11, true));

  m_btYukari = Picture(m_pnlToolbar, QRect(380, 4, 17, 18), "btYukari",
                       QStringLiteral(":/skin/fold_up.png"));
  m_btYukari->setToolTip(QStringLiteral("Radyo Listesini Kapat"));
  // Lies inside the fold picture (x 381 to 392 within 380 to 396) and is created after it, so it
  // is stacked above: a click in the middle reaches this label, one on the rim reaches m_btYukari.
  // Whoever handles folding has to listen to both.
  m_iListeyiKapat = new ClickLabel(m_pnlToolbar);
  m_iListeyiKapat->setObjectName(QStringLiteral("iListeyiKapat"));
  m_iListeyiKapat->setGeometry(381, 5, 12, 13);
  m_iListeyiKapat->setText(QStringLiteral("    "));
  m_iListeyiKapat->setToolTip(QStringLiteral("Radyo Listesini Kapat"));
  m_iListeyiKapat->setCursor(Qt::PointingHandCursor);

  m_Grid = StationView(m_tabRadyolar, QRect(0, 24, 397, 217), "Grid", *m_catalogueModel);

  m_lFavorilerimeEkle = LinkButton(m_tabRadyolar, QRect(-1, 242, 87, 17), "lFavorilerimeEkle",
                                   QStringLiteral("Favorilerime Ekle"));
  m_lWebSayfasi = LinkButton(m_tabRadyolar, QRect(89, 242, 97, 17), "lWebSayfasi",
                             QStringLiteral("Web Sayfasına Git"));
  m_lRadyoFacebookPaylas = LinkButton(m_tabRadyolar, QRect(189, 242, 96, 17),
                                      "lRadyoFacebookPaylas", QStringLiteral("Radyoyu Paylaş"));
  m_lProgramFacebookPaylas =
      LinkButton(m_tabRadyolar, QRect(290, 242, 107, 17), "lProgramFacebookPaylas",
                 QStringLiteral("Programı  Paylaş"));
}

void StationPages::CreateFavouritesTab() {
  m_GridFavorilerim =
      StationView(m_tabFavorilerim, kFavouritesGrid, "GridFavorilerim", *m_favouritesModel);
  m_lRadyoEkle = LinkButton(m_tabFavorilerim, QRect(92, 242, 99, 17), "lRadyoEkle",
                            QStringLiteral("Radyo Ekle"));
  m_lFavorilerimdenCikar =
      LinkButton(m_tabFavorilerim, QRect(196, 242, 120, 17), "lFavorilerimdenCikar",
                 QStringLiteral("Favorilerimden Çıkar"));

  // Created after the grid and therefore stacked above it where the two overlap.
  m_grpRadyoEkle = new QGroupBox(QStringLiteral("Radyo Ekle"), m_tabFavorilerim);
  m_grpRadyoEkle->setObjectName(QStringLiteral("grpRadyoEkle"));
  m_grpRadyoEkle->setGeometry(kOwnStationBox);
  m_grpRadyoEkle->setFont(TahomaFont(11, true));
  m_lYeniRadyoAdi = PlainLabel(m_grpRadyoEkle, QRect(3, 27, 82, 13), "lYeniRadyoAdi");
  m_lYeniRadyoAdi->setText(QStringLiteral("Radyo Adı"));
  m_lYeniRadyoAdi->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_txtYeniRadyoAdi = TextBox(m_grpRadyoEkle, QRect(88, 24, 229, 20), "txtYeniRadyoAdi");
  m_lYeniRadyoUrl = PlainLabel(m_grpRadyoEkle, QRect(3, 53, 82, 13), "lYeniRadyoUrl");
  m_lYeniRadyoUrl->setText(QStringLiteral("Yayın Adresi"));
  m_lYeniRadyoUrl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_txtYeniYayinUrl = TextBox(m_grpRadyoEkle, QRect(88, 49, 229, 20), "txtYeniYayinUrl");
  m_btnYeniRadyoKaydet =
      PushButton(m_grpRadyoEkle, QRect(89, 76, 75, 25), "btnYeniRadyoKaydet", "Kaydet");
  m_btnYeniRadyoKapat =
      PushButton(m_grpRadyoEkle, QRect(172, 76, 75, 25), "btnYeniRadyoKapat", "Kapat");
  // A child that is not hidden explicitly would appear together with its tab.
  m_grpRadyoEkle->hide();
}

// The pointers stay owned by the page control. m_iListeyiKapat is left out, as m_btYukari already
// gives the keyboard a stop at the same spot.
std::vector<QWidget*> StationPages::TabOrder() const {
  return {m_PageControl,
          m_tKriter,
          m_Grid,
          m_lFavorilerimeEkle,
          m_lWebSayfasi,
          m_lRadyoFacebookPaylas,
          m_lProgramFacebookPaylas,
          m_btnGuncelle,
          m_btYukari,
          m_GridFavorilerim,
          m_lRadyoEkle,
          m_lFavorilerimdenCikar,
          m_txtYeniRadyoAdi,
          m_txtYeniYayinUrl,
          m_btnYeniRadyoKaydet,
          m_btnYeniRadyoKapat};
}

// Gives handlers one way to report failure: they throw, and the text is meant for showError.
// Exceptions should not travel out of a slot into Qt's event loop, so work that may throw belongs
// inside this call.
template <typename Handler>
void StationPages::Guarded(Handler&& handler) {
  RunGuarded(handler, m_services.showError);
}

void StationPages::ConnectControls() {
  // textChanged also fires when code changes the text, so clearing a filled box in
  // btnGuncelleClick runs the search again as well.
  connect(m_tKriter, &QLineEdit::textChanged, this, [this] { tKriterPropertiesChange(); });
  // Enter in the search box plays the row the search leaves current, as Enter on the list does.
  connect(m_tKriter, &QLineEdit::returnPressed, this,
          [this] { GridDBTableViewKeyDown(Qt::Key_Return); });
  for (QTableView* view : {m_Grid, m_GridFavorilerim}) {
    // A Qt item view gets its key presses itself but its mouse events through the viewport, so
    // both are watched.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
  }
  // The handler pointer is captured by value, as the connection outlives this helper. Passing
  // `this` as the context ends the connection with the pages.
  auto on = [this](ClickLabel* label, void (StationPages::*handler)()) {
    connect(label, &ClickLabel::clicked, this, [this, handler] { (this->*handler)(); });
  };
  on(m_btnGuncelle, &StationPages::btnGuncelleClick);
  on(m_lFavorilerimeEkle, &StationPages::lFavorilerimeEkleClick);
  on(m_lFavorilerimdenCikar, &StationPages::lFavorilerimdenCikarClick);
  on(m_lRadyoEkle, &StationPages::lRadyoEkleClick);
  connect(m_btnYeniRadyoKaydet, &QPushButton::clicked, this, [this] { btnYeniRadyoKaydetClick(); });
  connect(m_btnYeniRadyoKapat, &QPushButton::clicked, this, [this] { btnYeniRadyoKapatClick(); });
  // Enter in the box's fields saves, as "Kaydet" does.
  for (QLineEdit* box : {m_txtYeniRadyoAdi, m_txtYeniYayinUrl}) {
    connect(box, &QLineEdit::returnPressed, this, [this] { btnYeniRadyoKaydetClick(); });
  }
}

// Turns double clicks and the play keys of either grid into handler calls and swallows them, so
// the view does not act on them too. Everything else, such as the arrow keys, goes on to the view.
bool StationPages::eventFilter(QObject* watched, QEvent* event) {
  QTableView* view = nullptr;
  for (QTableView* candidate : {m_Grid, m_GridFavorilerim}) {
    if (watched == candidate || watched == candidate->viewport()) view = candidate;
  }
  if (view == nullptr) return QObject::eventFilter(watched, event);
  const bool catalogue = view == m_Grid;
  if (event->type() == QEvent::MouseButtonDblClick && watched == view->viewport()) {
    // The event's position is in viewport coordinates, which is why only the viewport's double
    // clicks are taken. The handlers ignore a negative row.
    const int row = DataRowAt(*view, static_cast<QMouseEvent*>(event)->position().toPoint());
    catalogue ? GridDBTableViewDblClick(row) : GridDBFavorilerimTableViewDblClick(row);
    return true;
  }
  if (event->type() == QEvent::KeyPress && watched == view) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Space is taken from both grids, but only the catalogue's handler plays on it; the
    // favourites' handler returns without doing anything.
    if (key == Qt::Key_Space || IsEnter(key)) {
      catalogue ? GridDBTableViewKeyDown(key) : GridDBFavorilerimTableViewKeyDown(key);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void StationPages::ShowStationCount() {
  // When another caller brings the count back early, the pending timer has nothing left to do.
  m_countBack.stop();
  m_lRadyoSayisi->setText(
      Qt8(StationCountCaption(m_texts.StationCountText(), m_lists.catalogue.rows().size())));
}

// Tries 11, 10 and 9 pixels and stops at the first size at which the whole text fits. If none
// does, the loop leaves the font at 9 and the text is cut at that size.
void StationPages::SetUpdateCaption(const std::string& text) {
  // The progress may take a font two pixels smaller; what fits in none ends with "…", and the
  // whole text is the button's hint.
  const QString whole = Qt8(UpdateButtonCaption(text));
  const int room = m_btnGuncelle->contentsRect().width();
  QFont font = TahomaFont(kUpdateFontSize, true);
  for (int size = kUpdateFontSize; size >= kUpdateFontSize - 2; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(whole) <= room) break;
  }
  m_btnGuncelle->setFont(font);
  const QString shown = QFontMetrics(font).elidedText(whole, Qt::ElideRight, room);
  m_btnGuncelle->setText(shown);
  // elidedText returns the text unchanged when it fits, so a difference means it was cut; only
  // then is a hint needed.
  m_btnGuncelle->setToolTip(shown == whole ? QString() : whole.trimmed());
  // Draws at once instead of at the next pass of the event loop.
  m_btnGuncelle->repaint();
}

void StationPages::tKriterPropertiesChange() {
  Guarded([&] { ApplySearch(m_lists.catalogue, m_tKriter->text().toStdString()); });
}

// The row only tells that the click hit a station; it is not passed on. What gets played is the
// table's current row.
void StationPages::GridDBTableViewDblClick(int viewRow) {
  if (viewRow < 0) return;
  GridDBTableViewKeyDown(Qt::Key_Return);
}

// Also serves double clicks and Enter in the search box, which both pass Key_Return.
void StationPages::GridDBTableViewKeyDown(int key) {
  if (key != Qt::Key_Space && !IsEnter(key)) return;
  // The player ends what plays before it opens the row.
  emit playRowAsked(m_lists.catalogue);
}

void StationPages::GridDBFavorilerimTableViewDblClick(int viewRow) {
  if (viewRow < 0) return;
  emit playRowAsked(m_lists.favourites);
}

// Unlike in the catalogue, Space does not play here.
void StationPages::GridDBFavorilerimTableViewKeyDown(int key) {
  if (!IsEnter(key)) return;
  emit playRowAsked(m_lists.favourites);
}

void StationPages::lFavorilerimeEkleClick() {
  Guarded([&] {
    // When nothing was copied, the tab stays as it is and the file is not written.
    if (!CopyCatalogueRowToFavourites(m_lists.catalogue, m_lists.favourites)) return;
    m_PageControl->setCurrentIndex(kFavouritesTab);
    // Saved at once: the window's thread never waits, and a close right after keeps the row.
    SaveStationFile(m_lists.favourites, m_setup.favouritesFile);
  });
}

void StationPages::lFavorilerimdenCikarClick() {
  Guarded([&] { RemoveCurrentFavourite(m_lists.favourites, m_setup.favouritesFile); });
}

void StationPages::ShowOwnStationBox(bool shown) {
  // QRect's two-point form includes the bottom row: the short list runs from y = -1 to 132 - 3 =
  // 129, so it is 131 pixels high instead of 241 and leaves two free rows above the box.
  PlaceWithWholeRows(*m_GridFavorilerim,
                     shown ? QRect(kFavouritesGrid.topLeft(),
                                   QPoint(kFavouritesGrid.right(), kOwnStationBox.top() - 3))
                           : kFavouritesGrid);
  m_grpRadyoEkle->setVisible(shown);
  if (!shown) return;
  // The current row may have been in the part just cut off. This has to follow the new placement,
  // or it would scroll for the old height.
  m_GridFavorilerim->scrollTo(m_GridFavorilerim->currentIndex());
  // Comes after setVisible, since a hidden field cannot take the focus yet.
  m_txtYeniRadyoAdi->setFocus(Qt::OtherFocusReason);
}

void StationPages::lRadyoEkleClick() {
  // Cleared on opening, not on closing, so each opening starts with empty fields however the box
  // was closed before.
  m_txtYeniRadyoAdi->clear();
  m_txtYeniYayinUrl->clear();
  ShowOwnStationBox(true);
}

void StationPages::btnYeniRadyoKaydetClick() {
  Guarded([&] {
    const std::string name = m_txtYeniRadyoAdi->text().toStdString();
    const std::string address = m_txtYeniYayinUrl->text().toStdString();
    // Either box empty: say which, and type on there.
    for (auto [box, empty, why] :
         {std::tuple{m_txtYeniRadyoAdi, name.empty(), kEmptyNameKey},
          std::tuple{m_txtYeniYayinUrl, Trim(address).empty(), kEmptyAddressKey}}) {
      // Only the first empty field is reported: with both empty the user sees the name's message
      // and the cursor goes to the name.
      if (!empty) continue;
      box->setFocus(Qt::OtherFocusReason);
      m_services.showError(m_texts.Text(why));
      return;
    }
    // If the station is not added, the box stays open with what was typed, ready for correction.
    if (AddOwnStation(m_lists.favourites, name, address, m_setup.keys, m_setup.favouritesFile)) {
      ShowOwnStationBox(false);
    }
  });
}

void StationPages::btnYeniRadyoKapatClick() {
  ShowOwnStationBox(false);
}

void StationPages::btnGuncelleClick() {
  // Tested before the search box is cleared, so a click during a running update does not throw
  // away the user's search.
  if (m_update) return;
  Guarded([&] {
    m_tKriter->clear();
    VeritabaniGuncelle();
  });
}

void StationPages::UpdateCatalogue() {
  VeritabaniGuncelle();
}

void StationPages::VeritabaniGuncelle() {
  // Tested again here because UpdateCatalogue comes in without going through the button's handler.
  if (m_update) return;
  m_window->raise();
  m_window->activateWindow();
  // Made before the run exists: if this throws, m_update is still null and a later attempt can
  // start.
  CatalogueJob job =
      m_services.catalogueJob(CatalogueAddress(m_setup.serviceHost, m_services.timeText()));
  auto update = std::make_unique<UpdateRun>();
  // Moving the unique_ptr into m_update does not move the object, so this pointer stays valid for
  // the worker, which is joined before the run is deleted.
  UpdateRun* run = update.get();
  // The worker's end reaches this thread as a queued call, so after m_update is set below.
  run->worker = std::thread([this, run, job = std::move(job)] {
    TransferProgress progress = [this, run](long long received, long long total) {
      // Returning false tells the job to stop.
      if (run->cancel) return false;
      auto now = std::chrono::steady_clock::now();
      // Reports at 0, 40, 90 and 130 ms give captions at 0 and 130 only. This keeps a fast
      // download from flooding the window's queue; the last report may be skipped too, as
      // FinishUpdate sets the final caption.
      if (now - run->lastShown >= kProgressEvery) {
        run->lastShown = now;
        QMetaObject::invokeMethod(
            this, [this, received, total] { ShowUpdateProgress(received, total); },
            Qt::QueuedConnection);
      }
      return true;
    };
    // Shared, so that the queued call carries a pointer and not a copy of all rows. It needs a
    // complete value up front, with empty rows of the catalogue's shape, before the job's result
    // is assigned.
    auto result = std::make_shared<UpdateResult>(
        UpdateResult{UpdateFailure::kCancelled, {}, StationRows(CatalogueShape())});
    // An exception leaving a thread's function would end the program, so it becomes a failure
    // result that FinishUpdate can show.
    try {
      *result = job(progress);
    } catch (const std::exception& error) {
      *result = {UpdateFailure::kFile, UpdateFailureText(UpdateFailure::kFile, 0, error.what()),
                 StationRows(CatalogueShape())};
    }
    // The pages are going away and their destructor is waiting in join, so no end is announced.
    if (run->cancel) return;
    QMetaObject::invokeMethod(
        this, [this, result] { FinishUpdate(std::move(*result)); }, Qt::QueuedConnection);
  });
  // Set only after the thread has started: if starting it throws, no run is left behind that would
  // block later updates.
  m_update = std::move(update);
  SetUpdateCaption(m_texts.UpdatingText());
}

void StationPages::ShowUpdateProgress(long long received, long long total) {
  // A progress call without a run would put the updating text back over the idle caption.
  if (!m_update) return;
  SetUpdateCaption(UpdateProgressText(m_texts.UpdatingText(), received, total));
}

// Runs on the window's thread as the worker's last queued call. The run is cleared before the
// result is looked at, so IsUpdating is already false when an error is shown or updateFinished is
// emitted, and a new update may start from there.
void StationPages::FinishUpdate(UpdateResult result) {
  m_update->worker.join();
  m_update.reset();
  SetUpdateCaption(m_texts.UpdateText());
  Guarded([&] {
    if (result.failure != UpdateFailure::kNone) {
      // Thrown so that a failure takes the same way to the user as in the other handlers. A
      // cancelled update ends silently; in both cases the old rows and their filter stay
      // untouched.
      if (result.failure != UpdateFailure::kCancelled) throw std::runtime_error(result.message);
      return;
    }
    StationTable& catalogue = m_lists.catalogue;
    catalogue.replaceRows(std::move(result.rows));
    // A search typed while the update ran goes on over the new rows.
    const std::string search = m_tKriter->text().toStdString();
    if (search.empty()) {
      catalogue.clearRowFilter();
    } else {
      ApplySearch(catalogue, search);
    }
    // The count says for a moment that the update succeeded, and with how many stations, even
    // when their number did not change.
    m_lRadyoSayisi->setText(
        Qt8(FormatWithInteger(m_texts.Text(kUpdatedKey), catalogue.rows().size())));
    // Starting a timer that already runs begins its time anew, so a second update within the
    // default four seconds gets its full notice.
    m_countBack.start(m_setup.updatedNotice);
  });
  // Outside the guarded part, so it also follows the early return for a cancelled update.
  emit updateFinished();
}

}  // namespace mv

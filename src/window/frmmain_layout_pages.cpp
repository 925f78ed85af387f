// The page control below the banner: the catalogue, the favourites and the settings page. The
// grids, the search box and the favourites controls are placed here; the catalogue and favourites
// code gives them their rows and behaviour.

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include "window/frmmain.h"
#include "window/frmmain_controls.h"
#include "window/settings_page.h"
#include "window/skin_fonts.h"
#include "window/skin_widgets.h"
#include "window/station_model.h"

namespace mv {
namespace {

QTableView* StationView(QWidget* parent, const QRect& place, const char* name) {
  auto* view = new QTableView(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setGeometry(place);
  auto* model = new QStandardItemModel(0, kStationColumns.size(), view);
  for (int i = 0; i < static_cast<int>(kStationColumns.size()); ++i) {
    const StationColumn& column = kStationColumns[static_cast<std::size_t>(i)];
    model->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(column.caption));
    model->setHeaderData(i, Qt::Horizontal, QVariant::fromValue(ColumnAlignment(column.field)),
                         Qt::TextAlignmentRole);
  }
  view->setModel(model);
  for (int i = 0; i < static_cast<int>(kStationColumns.size()); ++i) {
    view->setColumnWidth(i, kStationColumns[static_cast<std::size_t>(i)].width);
  }
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  // Sortable by a header click, but unsorted until the user asks.
  view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  view->setSortingEnabled(true);
  view->horizontalHeader()->setSectionsMovable(true);
  view->horizontalHeader()->setFont(TahomaFont(11, true));
  view->horizontalHeader()->setHighlightSections(false);
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(18);
  view->setFont(TahomaFont(11, true));
  view->setShowGrid(false);
  view->setAlternatingRowColors(true);
  view->setWordWrap(false);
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

void TfrmMain::CreatePages() {
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setGeometry(14, 123, 398, 284);
  PageControl->setFont(TahomaFont(11, true));
  PageControl->setDocumentMode(true);
  tabRadyolar = new QWidget;
  tabRadyolar->setObjectName(QStringLiteral("tabRadyolar"));
  tabFavorilerim = new QWidget;
  tabFavorilerim->setObjectName(QStringLiteral("tabFavorilerim"));
  SettingsActions actions;
  actions.chooseLanguage = [this](const std::string& name) { ReadLanguageFile(name); };
  actions.store = [this] { iniYaz(); };
  actions.applyStayOnTop = [this](int index) { ApplyStayOnTop(index); };
  actions.switchMessenger = [this](bool off) {
    if (off) {
      MSMCalanSarki("", "", "", false);
    } else {
      m_messengerLine.ClearStopMarker();
    }
  };
  actions.showError = [this](const std::string& text) { ShowHandlerError(text); };
  m_settings = new SettingsPage(std::move(actions));
  PageControl->addTab(tabRadyolar, QStringLiteral("Radyo Listesi"));
  PageControl->addTab(tabFavorilerim, QStringLiteral("Favorilerim"));
  PageControl->addTab(m_settings, QStringLiteral("Ayarlar"));
  CreateCatalogueTab();
  CreateFavouritesTab();
}

void TfrmMain::CreateCatalogueTab() {
  pnlToolbar = new QFrame(tabRadyolar);
  pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
  pnlToolbar->setGeometry(0, 0, 398, 23);

  lArama = PlainLabel(pnlToolbar, QRect(3, 3, 50, 17), "lArama");
  lArama->setText(QStringLiteral("Arama"));
  lArama->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lArama->setFont(TahomaFont(11, true));

  tKriter = TextBox(pnlToolbar, QRect(57, 2, 70, 19), "tKriter");
  tKriter->setFont(TahomaFont(11, true));

  btnGuncelle = new ClickLabel(pnlToolbar);
  btnGuncelle->setObjectName(QStringLiteral("btnGuncelle"));
  btnGuncelle->setGeometry(132, 2, 121, 20);
  btnGuncelle->setText(QStringLiteral("       Güncelle"));
  btnGuncelle->setFont(TahomaFont(11, true));
  btnGuncelle->setCursor(Qt::PointingHandCursor);

  lRadyoSayisi = PlainLabel(pnlToolbar, QRect(254, 2, 122, 19), "lRadyoSayisi");
  lRadyoSayisi->setText(QStringLiteral("Radyo Sayısı : 0"));
  lRadyoSayisi->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lRadyoSayisi->setFont(TahomaFont(11, true));

  btYukari =
      Picture(pnlToolbar, QRect(380, 4, 17, 18), "btYukari", QStringLiteral(":/skin/fold_up.png"));
  btYukari->setToolTip(QStringLiteral("Radyo Listesini Kapat"));
  iListeyiKapat = new ClickLabel(pnlToolbar);
  iListeyiKapat->setObjectName(QStringLiteral("iListeyiKapat"));
  iListeyiKapat->setGeometry(381, 5, 12, 13);
  iListeyiKapat->setText(QStringLiteral("    "));
  iListeyiKapat->setToolTip(QStringLiteral("Radyo Listesini Kapat"));
  iListeyiKapat->setCursor(Qt::PointingHandCursor);

  Grid = StationView(tabRadyolar, QRect(0, 24, 397, 217), "Grid");

  lFavorilerimeEkle = LinkButton(tabRadyolar, QRect(-1, 242, 87, 17), "lFavorilerimeEkle",
                                 QStringLiteral("Favorilerime Ekle"));
  lWebSayfasi = LinkButton(tabRadyolar, QRect(89, 242, 97, 17), "lWebSayfasi",
                           QStringLiteral("Web Sayfasına Git"));
  lRadyoFacebookPaylas = LinkButton(tabRadyolar, QRect(189, 242, 96, 17), "lRadyoFacebookPaylas",
                                    QStringLiteral("Radyoyu Paylaş"));
  lProgramFacebookPaylas = LinkButton(tabRadyolar, QRect(290, 242, 107, 17),
                                      "lProgramFacebookPaylas", QStringLiteral("Programı  Paylaş"));
}

void TfrmMain::CreateFavouritesTab() {
  GridFavorilerim = StationView(tabFavorilerim, QRect(0, -1, 397, 241), "GridFavorilerim");
  lRadyoEkle = LinkButton(tabFavorilerim, QRect(92, 242, 99, 17), "lRadyoEkle",
                          QStringLiteral("Radyo Ekle"));
  lFavorilerimdenCikar = LinkButton(tabFavorilerim, QRect(196, 242, 120, 17),
                                    "lFavorilerimdenCikar", QStringLiteral("Favorilerimden Çıkar"));

  grpRadyoEkle = new QGroupBox(QStringLiteral("Radyo Ekle"), tabFavorilerim);
  grpRadyoEkle->setObjectName(QStringLiteral("grpRadyoEkle"));
  grpRadyoEkle->setGeometry(36, 36, 324, 108);
  grpRadyoEkle->setFont(TahomaFont(11, true));
  lYeniRadyoAdi = PlainLabel(grpRadyoEkle, QRect(3, 27, 82, 13), "lYeniRadyoAdi");
  lYeniRadyoAdi->setText(QStringLiteral("Radyo Adı"));
  lYeniRadyoAdi->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtYeniRadyoAdi = TextBox(grpRadyoEkle, QRect(88, 24, 229, 20), "txtYeniRadyoAdi");
  lYeniRadyoUrl = PlainLabel(grpRadyoEkle, QRect(3, 53, 82, 13), "lYeniRadyoUrl");
  lYeniRadyoUrl->setText(QStringLiteral("Yayın Adresi"));
  lYeniRadyoUrl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtYeniYayinUrl = TextBox(grpRadyoEkle, QRect(88, 49, 229, 20), "txtYeniYayinUrl");
  btnYeniRadyoKaydet =
      PushButton(grpRadyoEkle, QRect(89, 76, 75, 25), "btnYeniRadyoKaydet", "Kaydet");
  btnYeniRadyoKapat =
      PushButton(grpRadyoEkle, QRect(172, 76, 75, 25), "btnYeniRadyoKapat", "Kapat");
  grpRadyoEkle->hide();
}

}  // namespace mv

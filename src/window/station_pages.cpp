// The page control below the banner: the catalogue and favourites tabs with their grids, the
// search box, the update button, the station count and the own-station box, and the settings tab.

#include "window/station_pages.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include "window/click_label.h"
#include "window/control_makers.h"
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

StationPages::StationPages(QWidget* window, QWidget* settings) : QObject(window) {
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
  m_btnGuncelle->setGeometry(132, 2, 121, 20);
  m_btnGuncelle->setText(QStringLiteral("       Güncelle"));
  m_btnGuncelle->setFont(TahomaFont(11, true));
  m_btnGuncelle->setCursor(Qt::PointingHandCursor);

  m_lRadyoSayisi = PlainLabel(m_pnlToolbar, QRect(254, 2, 122, 19), "lRadyoSayisi");
  m_lRadyoSayisi->setText(QStringLiteral("Radyo Sayısı : 0"));
  m_lRadyoSayisi->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_lRadyoSayisi->setFont(TahomaFont(11, true));

  m_btYukari = Picture(m_pnlToolbar, QRect(380, 4, 17, 18), "btYukari",
                       QStringLiteral(":/skin/fold_up.png"));
  m_btYukari->setToolTip(QStringLiteral("Radyo Listesini Kapat"));
  m_iListeyiKapat = new ClickLabel(m_pnlToolbar);
  m_iListeyiKapat->setObjectName(QStringLiteral("iListeyiKapat"));
  m_iListeyiKapat->setGeometry(381, 5, 12, 13);
  m_iListeyiKapat->setText(QStringLiteral("    "));
  m_iListeyiKapat->setToolTip(QStringLiteral("Radyo Listesini Kapat"));
  m_iListeyiKapat->setCursor(Qt::PointingHandCursor);

  m_Grid = StationView(m_tabRadyolar, QRect(0, 24, 397, 217), "Grid");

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
  m_GridFavorilerim = StationView(m_tabFavorilerim, QRect(0, -1, 397, 241), "GridFavorilerim");
  m_lRadyoEkle = LinkButton(m_tabFavorilerim, QRect(92, 242, 99, 17), "lRadyoEkle",
                            QStringLiteral("Radyo Ekle"));
  m_lFavorilerimdenCikar =
      LinkButton(m_tabFavorilerim, QRect(196, 242, 120, 17), "lFavorilerimdenCikar",
                 QStringLiteral("Favorilerimden Çıkar"));

  m_grpRadyoEkle = new QGroupBox(QStringLiteral("Radyo Ekle"), m_tabFavorilerim);
  m_grpRadyoEkle->setObjectName(QStringLiteral("grpRadyoEkle"));
  m_grpRadyoEkle->setGeometry(36, 36, 324, 108);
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
  m_grpRadyoEkle->hide();
}

std::vector<QWidget*> StationPages::TabOrder() const {
  return {m_PageControl,
          m_tKriter,
          m_btnGuncelle,
          m_btYukari,
          m_Grid,
          m_lFavorilerimeEkle,
          m_lWebSayfasi,
          m_lRadyoFacebookPaylas,
          m_lProgramFacebookPaylas,
          m_GridFavorilerim,
          m_txtYeniRadyoAdi,
          m_txtYeniYayinUrl,
          m_btnYeniRadyoKaydet,
          m_btnYeniRadyoKapat,
          m_lRadyoEkle,
          m_lFavorilerimdenCikar};
}

}  // namespace mv

#pragma once

#include <QObject>
#include <vector>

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

// The page control below the banner and the controls of its station pages: the catalogue tab
// (search box, update button, station count, fold buttons, the grid and its link buttons) and
// the favourites tab (the grid, its buttons and the own-station box), with the settings page as
// the third tab. What they do is `CataloguePages`'.
class StationPages final : public QObject {
  Q_OBJECT

 public:
  StationPages(QWidget* window, QWidget* settings);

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
  // The controls top to bottom, as Tab walks them.
  std::vector<QWidget*> TabOrder() const;

 private:
  void CreateCatalogueTab();
  void CreateFavouritesTab();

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

// Applying a language file's texts to the main window and the about box, and the language list.

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "app/caption_rules.h"
#include "lang/language_file.h"
#include "window/application.h"
#include "window/frmmain.h"
#include "window/history_page.h"
#include "window/recording_dot.h"
#include "window/settings_page.h"
#include "window/skin_widgets.h"
#include "window/tray_menu.h"

namespace mv {
namespace {

// Loads a language and pushes its texts into the window's controls, looked up by numbered keys.
// ReadLanguageFile stores the loaded texts in m_texts, and ApplyLanguageTexts spreads them over
// the bar, pages, grids, tray menu and about box. Most captions go through SetIfGiven, so one
// missing from the new language keeps its earlier wording. The bar, pages, settings and tray menu
// must exist before a language is read; only the listening extras may still be absent.
QString Text(const LanguageTexts& texts, const char* key) {
  return QString::fromStdString(texts.Text(key));
}

// A caption changes only when the language gives it a text; an empty one keeps the caption.
template <typename Setter>
void SetIfGiven(const LanguageTexts& texts, const char* key, Setter set) {
  QString text = Text(texts, key);
  if (!text.isEmpty()) {
    set(text);
  }
}

void SetColumnCaption(QTableView* view, int column, const QString& caption) {
  view->model()->setHeaderData(column, Qt::Horizontal, caption);
}

}  // namespace

void TfrmMain::ReadLanguageFile(const std::string& name) {
  LoadedLanguage loaded = mv::ReadLanguageFile(name, m_setup.paths.LanguageDirs());
  m_languageName = loaded.languageName;
  m_settings->ShowLanguage(m_languageName);
  m_texts = loaded.texts;
  UseQtTranslation(m_texts.QtLanguageCode());
  ApplyLanguageTexts();
  m_settings->ApplyTexts(m_texts);
  ShowScrobbling();
}

void TfrmMain::ApplyLanguageTexts() {
  const LanguageTexts& t = m_texts;
  // The song line shows the language's now-playing text.
  m_player.LanguageChanged();
  auto label = [&](QLabel* control) {
    return [control](const QString& s) { control->setText(s); };
  };
  SetIfGiven(t, "002", label(m_bar->lBilgi()));
  SetIfGiven(t, "003", label(m_bar->lRadyoListesi()));
  SetIfGiven(t, "004", label(m_stationPages->lArama()));
  SetIfGiven(t, "005", [&](const QString&) {
    m_stationPages->btnGuncelle()->setText(
        QString::fromStdString(UpdateButtonCaption(t.UpdateText())));
  });
  SetIfGiven(t, "007", [&](const QString&) {
    m_stationPages->lRadyoSayisi()->setText(
        QString::fromStdString(StationCountCaption(t.StationCountText(), CatalogueRowCount())));
  });
  const std::pair<const char*, int> columns[] = {{"008", 0}, {"042", 1}, {"009", 2}, {"010", 3}};
  for (const auto& [key, column] : columns) {
    SetIfGiven(t, key, [&, column = column](const QString& s) {
      SetColumnCaption(m_stationPages->Grid(), column, s);
      SetColumnCaption(m_stationPages->GridFavorilerim(), column, s);
    });
  }
  m_trayMenu->ApplyTexts(t);
  m_trayMenu->ShowPlayer(m_player.Snapshot());
  SetIfGiven(t, "023", [&](const QString& s) { m_stationPages->PageControl()->setTabText(0, s); });
  SetIfGiven(t, "041", [&](const QString& s) { m_stationPages->PageControl()->setTabText(1, s); });
  SetIfGiven(t, "024", [&](const QString& s) {
    QTabWidget* pages = m_stationPages->PageControl();
    pages->setTabText(pages->indexOf(m_settings), s);
  });
  SetIfGiven(t, "032", label(m_stationPages->lWebSayfasi()));
  SetIfGiven(t, "034", label(m_stationPages->lProgramFacebookPaylas()));
  SetIfGiven(t, "035", label(m_stationPages->lRadyoFacebookPaylas()));
  SetIfGiven(t, "040", label(m_stationPages->lFavorilerimeEkle()));
  SetIfGiven(t, "043", label(m_stationPages->lFavorilerimdenCikar()));
  SetIfGiven(t, "044", [&](const QString& s) {
    m_stationPages->grpRadyoEkle()->setTitle(s);
    m_stationPages->lRadyoEkle()->setText(s);
  });
  // The hints of the pictures.
  const std::pair<const char*, QWidget*> hints[] = {
      {"114", m_bar->btnSesKapali()},      {"115", m_bar->btnSesAcik()},
      {"116", m_bar->btnMinimize()},       {"117", m_bar->btnKapat()},
      {"118", m_stationPages->btYukari()}, {"118", m_stationPages->iListeyiKapat()}};
  for (const auto& [key, picture] : hints) {
    SetIfGiven(t, key, [picture = picture](const QString& s) { picture->setToolTip(s); });
  }
  SetIfGiven(t, "045", label(m_stationPages->lYeniRadyoAdi()));
  SetIfGiven(t, "046", label(m_stationPages->lYeniRadyoUrl()));
  SetIfGiven(t, "047", [&](const QString& s) { m_stationPages->btnYeniRadyoKaydet()->setText(s); });
  SetIfGiven(t, "048", [&](const QString& s) { m_stationPages->btnYeniRadyoKapat()->setText(s); });
  if (m_historyPage != nullptr) {
    QTabWidget* pages = m_stationPages->PageControl();
    pages->setTabText(pages->indexOf(m_historyPage), Text(t, "079"));
    m_historyPage->ApplyTexts();
    m_bar->Dot()->SetStopText(Text(t, "065"));
  }
  ApplyLanguageToAboutBox();
}

}  // namespace mv

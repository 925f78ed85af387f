// The window from the keyboard: the order Tab walks the controls in, and the shortcuts.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <utility>

#include "app/window_geometry.h"
#include "window/frmmain.h"
#include "window/settings_page.h"
#include "window/skin_widgets.h"

namespace mv {
namespace {

constexpr int kVolumeStep = 5;

}  // namespace

void TfrmMain::ConnectKeyboard() {
  // The player bar left to right, then the pages top to bottom; Tab skips what is hidden.
  std::vector<QWidget*> order{m_bar->btnSesKapali(),
                              m_bar->btnSesAcik(),
                              m_bar->sndBar(),
                              m_bar->sLink(),
                              m_bar->lBilgi(),
                              m_bar->lRadyoListesi(),
                              m_bar->btnMinimize(),
                              m_bar->btnKapat(),
                              m_stationPages->PageControl(),
                              m_stationPages->tKriter(),
                              m_stationPages->btnGuncelle(),
                              m_stationPages->btYukari(),
                              m_stationPages->Grid(),
                              m_stationPages->lFavorilerimeEkle(),
                              m_stationPages->lWebSayfasi(),
                              m_stationPages->lRadyoFacebookPaylas(),
                              m_stationPages->lProgramFacebookPaylas(),
                              m_stationPages->GridFavorilerim(),
                              m_stationPages->txtYeniRadyoAdi(),
                              m_stationPages->txtYeniYayinUrl(),
                              m_stationPages->btnYeniRadyoKaydet(),
                              m_stationPages->btnYeniRadyoKapat(),
                              m_stationPages->lRadyoEkle(),
                              m_stationPages->lFavorilerimdenCikar()};
  for (QWidget* list : m_settings->TabOrder()) order.push_back(list);
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  // It lies over m_stationPages->btYukari() and does the same.
  m_stationPages->iListeyiKapat()->setFocusPolicy(Qt::NoFocus);
  // Assistive technology names a box by the label beside it.
  const std::pair<QLabel*, QWidget*> named[] = {
      {m_stationPages->lArama(), m_stationPages->tKriter()},
      {m_stationPages->lYeniRadyoAdi(), m_stationPages->txtYeniRadyoAdi()},
      {m_stationPages->lYeniRadyoUrl(), m_stationPages->txtYeniYayinUrl()},
  };
  for (const auto& [label, box] : named) label->setBuddy(box);
  m_bar->sndBar()->setAccessibleName(QStringLiteral("Ses"));

  auto shortcut = [this](QKeySequence keys, auto action) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this,
            [this, action] { Guarded(action); });
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
    if (height() != kUnfoldedHeight) lRadyoListesiClick();
    m_stationPages->PageControl()->setCurrentWidget(m_stationPages->tabRadyolar());
    m_stationPages->tKriter()->setFocus(Qt::ShortcutFocusReason);
    m_stationPages->tKriter()->selectAll();
  });
  shortcut(QKeySequence(Qt::Key_M), [this] {
    if (m_bar->btnSesKapali()->isVisible()) {
      btnSesKapaliClick();
    } else {
      btnSesAcikClick();
    }
  });
  for (QKeySequence keys :
       {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)}) {
    shortcut(keys, [this] { m_bar->sndBar()->setValue(m_bar->sndBar()->value() + kVolumeStep); });
  }
  for (QKeySequence keys :
       {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)}) {
    shortcut(keys, [this] { m_bar->sndBar()->setValue(m_bar->sndBar()->value() - kVolumeStep); });
  }
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { btnKapatClick(); });
}

}  // namespace mv

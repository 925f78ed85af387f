// Which handler each control's event runs. Every handler runs guarded: an exception that
// escapes it is shown by the default error display and the program goes on.

#include <QTimer>

#include "window/frmmain.h"
#include "window/skin_widgets.h"

namespace mv {

void TfrmMain::ConnectHandlers() {
  auto on = [this](ClickLabel* label, void (TfrmMain::*handler)()) {
    connect(label, &ClickLabel::clicked, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  on(m_bar->btnKapat(), &TfrmMain::btnKapatClick);
  on(m_bar->btnMinimize(), &TfrmMain::btnMinimizeClick);
  on(m_bar->lRadyoListesi(), &TfrmMain::lRadyoListesiClick);
  on(m_stationPages->btYukari(), &TfrmMain::btYukariClick);
  on(m_stationPages->iListeyiKapat(), &TfrmMain::iListeyiKapatClick);
  on(m_bar->lBilgi(), &TfrmMain::lBilgiClick);
  on(m_bar->sLink(), &TfrmMain::sLinkClick);
  on(m_stationPages->lWebSayfasi(), &TfrmMain::lWebSayfasiClick);
  on(m_stationPages->lRadyoFacebookPaylas(), &TfrmMain::lRadyoFacebookPaylasClick);
  on(m_stationPages->lProgramFacebookPaylas(), &TfrmMain::lProgramFacebookPaylasClick);

  connect(&tLevel, &QTimer::timeout, this, [this] { Guarded([this] { tLevelTimer(); }); });

  for (QWidget* surface :
       {static_cast<QWidget*>(Image1), static_cast<QWidget*>(m_bar->lmsgRadyoAdi()),
        static_cast<QWidget*>(m_bar->lmsgCalanSarki()),
        static_cast<QWidget*>(m_stationPages->pnlToolbar()), m_bar->PaintFrame(),
        static_cast<QWidget*>(m_bar->lDinlemeSuresi())}) {
    MakeDragSurface(surface);
  }
  ConnectKeyboard();
}

}  // namespace mv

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
  on(btnKapat, &TfrmMain::btnKapatClick);
  on(btnMinimize, &TfrmMain::btnMinimizeClick);
  on(lRadyoListesi, &TfrmMain::lRadyoListesiClick);
  on(btYukari, &TfrmMain::btYukariClick);
  on(iListeyiKapat, &TfrmMain::iListeyiKapatClick);
  on(lBilgi, &TfrmMain::lBilgiClick);
  on(sLink, &TfrmMain::sLinkClick);
  on(lWebSayfasi, &TfrmMain::lWebSayfasiClick);
  on(lRadyoFacebookPaylas, &TfrmMain::lRadyoFacebookPaylasClick);
  on(lProgramFacebookPaylas, &TfrmMain::lProgramFacebookPaylasClick);

  connect(&tLevel, &QTimer::timeout, this, [this] { Guarded([this] { tLevelTimer(); }); });

  for (QWidget* surface : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(lmsgRadyoAdi),
                           static_cast<QWidget*>(lmsgCalanSarki), static_cast<QWidget*>(pnlToolbar),
                           PaintFrame, static_cast<QWidget*>(lDinlemeSuresi)}) {
    MakeDragSurface(surface);
  }
  ConnectKeyboard();
}

}  // namespace mv

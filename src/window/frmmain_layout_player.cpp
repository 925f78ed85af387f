// The player bar: clock and spectrum box, station and song lines, volume, the button panel and
// the banner strip, each at its place on the background picture.

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QSlider>

#include "app/window_geometry.h"
#include "window/frmmain.h"
#include "window/frmmain_controls.h"
#include "window/skin_fonts.h"
#include "window/skin_region_qt.h"
#include "window/skin_widgets.h"

namespace mv {

void TfrmMain::CreatePlayerBar() {
  Image1 = PlainLabel(this, QRect(0, 0, kWindowWidth, kDesignHeight), "Image1");
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    setAttribute(Qt::WA_TranslucentBackground);
    Image1->setPixmap(QPixmap::fromImage(ClearedOutsideShape(SkinBackground())));
  } else {
    Image1->setPixmap(QPixmap::fromImage(SkinBackground()));
  }
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  lDinlemeSuresi = PlainLabel(this, QRect(12, 8, 99, 18), "lDinlemeSuresi");
  lDinlemeSuresi->setText(QStringLiteral("00:00:00"));
  lDinlemeSuresi->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  lDinlemeSuresi->setFont(VerdanaFont(15, true));
  auto* extrude = new QGraphicsDropShadowEffect(lDinlemeSuresi);
  extrude->setOffset(1, 0);
  extrude->setBlurRadius(0);
  extrude->setColor(Qt::black);
  lDinlemeSuresi->setGraphicsEffect(extrude);

  PaintFrame = new QWidget(this);
  PaintFrame->setObjectName(QStringLiteral("PaintFrame"));
  PaintFrame->setGeometry(14, 29, 97, 42);

  lKbps = PlainLabel(this, QRect(13, 72, 100, 15), "lKbps");
  lKbps->setAlignment(Qt::AlignCenter);
  lKbps->setFont(TahomaFont(10));

  lmsgRadyoAdi = ElidingLabel(this, QRect(117, 10, 240, 21), "lmsgRadyoAdi");
  lmsgRadyoAdi->setAlignment(Qt::AlignCenter);
  lmsgRadyoAdi->setFont(TahomaFont(12, true));

  lmsgCalanSarki = ElidingLabel(this, QRect(120, 29, 237, 39), "lmsgCalanSarki");
  lmsgCalanSarki->setAlignment(Qt::AlignCenter);
  lmsgCalanSarki->setWordWrap(true);
  lmsgCalanSarki->setFont(TahomaFont(11, true));

  sLink = new ClickLabel(this);
  sLink->setObjectName(QStringLiteral("sLink"));
  sLink->setFont(TahomaFont(11));
  sLink->setText(QString::fromStdString(m_setup.config.serviceHost));
  sLink->move(129, 68);
  sLink->adjustSize();
  sLink->setCursor(Qt::PointingHandCursor);

  btnSesKapali = Picture(this, QRect(231, 42, 16, 16), "btnSesKapali",
                         QStringLiteral(":/skin/speaker_muted.png"));
  btnSesKapali->setToolTip(QStringLiteral("Sesi Aç"));
  btnSesKapali->hide();
  btnSesAcik =
      Picture(this, QRect(244, 71, 16, 16), "btnSesAcik", QStringLiteral(":/skin/speaker.png"));
  btnSesAcik->setToolTip(QStringLiteral("Sesi Kıs "));

  sndBar = new QSlider(Qt::Horizontal, this);
  sndBar->setObjectName(QStringLiteral("sndBar"));
  sndBar->setGeometry(255, 68, 109, 25);
  sndBar->setRange(0, 100);

  btnMinimize =
      Picture(this, QRect(368, 9, 21, 23), "btnMinimize", QStringLiteral(":/skin/minimize.png"));
  btnMinimize->setToolTip(QStringLiteral("Simge Durumuna Küçült"));
  btnKapat = Picture(this, QRect(391, 9, 21, 23), "btnKapat", QStringLiteral(":/skin/close.png"));
  btnKapat->setToolTip(QStringLiteral("Kapat"));

  lBilgi = LinkButton(this, QRect(367, 34, 46, 21), "lBilgi", QStringLiteral("Bilgi"));
  lBilgi->setFont(TahomaFont(11, true));
  lRadyoListesi =
      LinkButton(this, QRect(367, 57, 46, 33), "lRadyoListesi", QStringLiteral("Radyo Listesi"));
  lRadyoListesi->setWordWrap(true);

  BannerStrip banner = m_services.createBanner(this);
  WebBrowser = banner.widget;
  m_banner = banner.control;
  WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
  WebBrowser->setGeometry(14, 95, 398, 24);
}

}  // namespace mv

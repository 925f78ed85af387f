// The player bar's controls, made and placed.

#include "window/player_bar.h"

#include <QGraphicsDropShadowEffect>
#include <QSignalBlocker>
#include <QSlider>

#include "window/click_label.h"
#include "window/control_makers.h"
#include "window/skin_fonts.h"
#include "window/skin_widgets.h"

namespace mv {

PlayerBar::PlayerBar(QWidget* window, const QString& serviceHost) : QObject(window) {
  m_lDinlemeSuresi = PlainLabel(window, QRect(12, 8, 99, 18), "lDinlemeSuresi");
  m_lDinlemeSuresi->setText(QStringLiteral("00:00:00"));
  m_lDinlemeSuresi->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  m_lDinlemeSuresi->setFont(VerdanaFont(15, true));
  auto* extrude = new QGraphicsDropShadowEffect(m_lDinlemeSuresi);
  extrude->setOffset(1, 0);
  extrude->setBlurRadius(0);
  extrude->setColor(Qt::black);
  m_lDinlemeSuresi->setGraphicsEffect(extrude);

  m_PaintFrame = new QWidget(window);
  m_PaintFrame->setObjectName(QStringLiteral("PaintFrame"));
  m_PaintFrame->setGeometry(14, 29, 97, 42);

  m_lKbps = PlainLabel(window, QRect(13, 72, 100, 15), "lKbps");
  m_lKbps->setAlignment(Qt::AlignCenter);
  m_lKbps->setFont(TahomaFont(10));

  m_lmsgRadyoAdi = ElidingLabel(window, QRect(117, 10, 240, 21), "lmsgRadyoAdi");
  m_lmsgRadyoAdi->setAlignment(Qt::AlignCenter);
  m_lmsgRadyoAdi->setFont(TahomaFont(12, true));

  m_lmsgCalanSarki = ElidingLabel(window, QRect(120, 29, 237, 39), "lmsgCalanSarki");
  m_lmsgCalanSarki->setAlignment(Qt::AlignCenter);
  m_lmsgCalanSarki->setWordWrap(true);
  m_lmsgCalanSarki->setFont(TahomaFont(11, true));

  m_sLink = new ClickLabel(window);
  m_sLink->setObjectName(QStringLiteral("sLink"));
  m_sLink->setFont(TahomaFont(11));
  m_sLink->setText(serviceHost);
  m_sLink->move(129, 68);
  m_sLink->adjustSize();
  m_sLink->setCursor(Qt::PointingHandCursor);

  m_btnSesKapali = Picture(window, QRect(231, 42, 16, 16), "btnSesKapali",
                           QStringLiteral(":/skin/speaker_muted.png"));
  m_btnSesKapali->setToolTip(QStringLiteral("Sesi Aç"));
  m_btnSesKapali->hide();
  m_btnSesAcik =
      Picture(window, QRect(244, 71, 16, 16), "btnSesAcik", QStringLiteral(":/skin/speaker.png"));
  m_btnSesAcik->setToolTip(QStringLiteral("Sesi Kıs "));

  m_sndBar = new QSlider(Qt::Horizontal, window);
  m_sndBar->setObjectName(QStringLiteral("sndBar"));
  m_sndBar->setGeometry(255, 68, 109, 25);
  m_sndBar->setRange(0, 100);
  connect(m_sndBar, &QSlider::valueChanged, this, [this](int volume) {
    emit volumeAsked(volume);
    // While the bar is dragged, its release keeps the volume once.
    if (!m_sndBar->isSliderDown()) emit volumeChosen(volume);
  });
  connect(m_sndBar, &QSlider::sliderReleased, this,
          [this] { emit volumeChosen(m_sndBar->value()); });
  connect(m_btnSesAcik, &ClickLabel::clicked, this, [this] { emit muteAsked(true); });
  connect(m_btnSesKapali, &ClickLabel::clicked, this, [this] { emit muteAsked(false); });

  m_btnMinimize =
      Picture(window, QRect(368, 9, 21, 23), "btnMinimize", QStringLiteral(":/skin/minimize.png"));
  m_btnMinimize->setToolTip(QStringLiteral("Simge Durumuna Küçült"));
  m_btnKapat =
      Picture(window, QRect(391, 9, 21, 23), "btnKapat", QStringLiteral(":/skin/close.png"));
  m_btnKapat->setToolTip(QStringLiteral("Kapat"));

  m_lBilgi = LinkButton(window, QRect(367, 34, 46, 21), "lBilgi", QStringLiteral("Bilgi"));
  m_lBilgi->setFont(TahomaFont(11, true));
  m_lRadyoListesi =
      LinkButton(window, QRect(367, 57, 46, 33), "lRadyoListesi", QStringLiteral("Radyo Listesi"));
  m_lRadyoListesi->setWordWrap(true);
}

void PlayerBar::ShowVolume(int volume, bool muted) {
  const QSignalBlocker blocker(m_sndBar);
  m_sndBar->setValue(volume);
  m_btnSesKapali->move(m_btnSesAcik->pos());
  m_btnSesKapali->setVisible(muted);
  m_btnSesAcik->setVisible(!muted);
}

std::vector<QWidget*> PlayerBar::TabOrder() const {
  return {m_btnSesKapali, m_btnSesAcik,    m_sndBar,      m_sLink,
          m_lBilgi,       m_lRadyoListesi, m_btnMinimize, m_btnKapat};
}

}  // namespace mv

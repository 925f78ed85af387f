// The background picture, the player bar's controls over it (player_bar.cpp) and the banner strip.

#include <QGuiApplication>

#include "app/window_geometry.h"
#include "window/frmmain.h"
#include "window/frmmain_controls.h"
#include "window/player_bar.h"
#include "window/skin_fonts.h"
#include "window/skin_region_qt.h"
#include "window/skin_widgets.h"

namespace mv {

// Lays the skin picture down first and then creates the player bar and the banner strip, since
// later child widgets stack above earlier ones.
void TfrmMain::CreatePlayerBar() {
  Image1 = PlainLabel(this, QRect(0, 0, kWindowWidth, kDesignHeight), "Image1");
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    // Set before FormCreate asks for winId(), which creates the native window: the pixels cleared
    // outside the skin's shape then show what lies behind the window.
    setAttribute(Qt::WA_TranslucentBackground);
    Image1->setPixmap(QPixmap::fromImage(ClearedOutsideShape(SkinBackground())));
  } else {
    Image1->setPixmap(QPixmap::fromImage(SkinBackground()));
  }
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  m_bar = new PlayerBar(this, QString::fromStdString(m_setup.config.serviceHost));

  BannerStrip banner = m_services.createBanner(this);
  WebBrowser = banner.widget;
  m_banner = banner.control;
  WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
  WebBrowser->setGeometry(14, 95, 398, 24);
}

}  // namespace mv

// The player bar's controls, made and placed, and what they do.

#include "window/player_bar.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>

#include "window/click_label.h"
#include "window/control_makers.h"
#include "window/listening_menu.h"
#include "window/recording_dot.h"
#include "window/skin_fonts.h"
#include "window/skin_widgets.h"

namespace mv {
namespace {

QString Qt8(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

// The controls belong to `window`, not to the bar. `texts` is held by reference, in m_texts and in
// the address box's closure, so it must outlive both.
PlayerBar::PlayerBar(QWidget* window, const QString& serviceHost, StationListFiles& files,
                     const StationSteps& steps, const LanguageTexts& texts)
    : QObject(window), m_texts(texts) {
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

  ElidedLabel* kbps = ElidingLabel(window, QRect(13, 72, 100, 15), "lKbps");
  // Behind live, the distance at the end is the part that must stay readable.
  kbps->SetElideMode(Qt::ElideLeft);
  m_lKbps = kbps;
  m_lKbps->setAlignment(Qt::AlignCenter);
  m_lKbps->setFont(TahomaFont(10));
  m_lKbps->setCursor(Qt::PointingHandCursor);
  // No clicked signal is wired for this label; its clicks are picked up in eventFilter.
  m_lKbps->installEventFilter(this);

  m_lmsgRadyoAdi = ElidingLabel(window, QRect(117, 10, 240, 21), "lmsgRadyoAdi");
  m_lmsgRadyoAdi->setAlignment(Qt::AlignCenter);
  m_lmsgRadyoAdi->setFont(TahomaFont(12, true));

  m_lmsgCalanSarki = ElidingLabel(window, QRect(120, 29, 237, 39), "lmsgCalanSarki");
  m_lmsgCalanSarki->setAlignment(Qt::AlignCenter);
  m_lmsgCalanSarki->setWordWrap(true);
  m_lmsgCalanSarki->setFont(TahomaFont(11, true));

  // At the left end of the light strip, as far from the close button as the bar allows.
  m_btnCalDurdur =
      Picture(window, QRect(121, 69, 20, 20), "btnCalDurdur", QStringLiteral(":/skin/play.png"));
  connect(m_btnCalDurdur, &ClickLabel::clicked, this, &PlayerBar::playStopAsked);

  m_sLink = new ClickLabel(window);
  m_sLink->setObjectName(QStringLiteral("sLink"));
  m_sLink->setFont(TahomaFont(11));
  m_sLink->setText(serviceHost);
  m_sLink->move(145, 68);
  // The size comes from the text and the font, so both have to be set before this call.
  m_sLink->adjustSize();
  m_sLink->setCursor(Qt::PointingHandCursor);

  // A provisional place: ShowPlayer moves the picture onto btnSesAcik before showing it, so the
  // two take turns at one spot.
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
  // Dragging from 40 to 43 in single steps sends volumeAsked for 41, 42 and 43, but volumeChosen
  // once, 43, from sliderReleased. An arrow key from 43 to 44 sends both at once, since the handle
  // is not held down.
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
  connect(m_lRadyoListesi, &ClickLabel::clicked, this, &PlayerBar::listAsked);

  m_recordingDot = new RecordingDot(window);
  m_recordingDot->setObjectName(QStringLiteral("RecordingDot"));
  // QRect::right() is the last pixel inside, so the clock at x 12 and 99 wide ends at 110 and the
  // dot starts at 114. The clock's centre is at (8 + 25) / 2 = 16; less 6, half the dot's height,
  // the top is at 10.
  m_recordingDot->move(m_lDinlemeSuresi->geometry().right() + 4,
                       m_lDinlemeSuresi->geometry().center().y() - 6);
  connect(m_recordingDot, &RecordingDot::StopAsked, this, &PlayerBar::recordingStopAsked);

  m_menu = new QMenu(window);
  m_menu->setObjectName(QStringLiteral("PlayerBarMenu"));
  m_entries = new ListeningEntries(m_menu, window, files, steps, texts);
  // The address becomes a QString before the dialog's own event loop starts, so a snapshot
  // arriving meanwhile cannot alter the text on show. What the user types there is dropped.
  m_showAddress = [window, &texts](const std::string& address) {
    QInputDialog::getText(window, Qt8(texts.Text("124")), Qt8(texts.Text("046") + " :"),
                          QLineEdit::Normal, Qt8(address));
  };
  ShowPlayStop(PlayerState::kStopped);
}

// `changes` gates the song, info line, volume and recording dot; the button, the sample text, the
// address and the menu's entries are taken from every snapshot.
void PlayerBar::ShowPlayer(PlayerChanges changes, const PlayerSnapshot& now) {
  if (changes & kSongChanged) {
    m_lmsgCalanSarki->setText(Qt8(now.song));
  }
  // A start rewrites the line too, which replaces the sample text a click may have left there.
  if (changes & (kInfoChanged | kStarted)) {
    m_lKbps->setText(Qt8(now.infoLine));
  }
  if (changes & kVolumeChanged) {
    // Without the blocker setValue would fire valueChanged, and the player's own volume would come
    // back to it as a request.
    const QSignalBlocker blocker(m_sndBar);
    m_sndBar->setValue(now.volume);
    m_btnSesKapali->move(m_btnSesAcik->pos());
    m_btnSesKapali->setVisible(now.muted);
    m_btnSesAcik->setVisible(!now.muted);
  }
  if (changes & kRecordingChanged) {
    m_recordingDot->SetRecording(now.recording);
  }
  ShowPlayStop(now.state);
  m_sampleText = now.streamInfo.sampleRateText + now.streamInfo.channelLayoutText;
  m_address = now.openedAddress;
  m_entries->ShowPlayer(now);
}

// The tooltip doubles as the record of what the button shows: an unchanged text returns before the
// pixmap is loaded again, as ShowPlayer comes here on every call. Nothing else may set this
// tooltip, or the picture could lag behind the state.
void PlayerBar::ShowPlayStop(PlayerState state) {
  const bool offersPlay = StopKeyOffersPlay(state);
  const QString text = Qt8(offersPlay ? m_texts.PlayText() : m_texts.StopText());
  if (m_btnCalDurdur->toolTip() == text) return;
  m_btnCalDurdur->setPixmap(
      QPixmap(offersPlay ? QStringLiteral(":/skin/play.png") : QStringLiteral(":/skin/stop.png")));
  // Its hint is also its name to assistive technology.
  m_btnCalDurdur->setToolTip(text);
}

void PlayerBar::OpenMenu(const QPoint& globalPosition) {
  m_menu->popup(globalPosition);
}

// The type is tested before the cast, as only a mouse event may be read as one. The base class
// returns false, so the label still gets the release itself.
bool PlayerBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_lKbps && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    lKbpsClick();
  }
  return QObject::eventFilter(watched, event);
}

// The sample text stays until ShowPlayer next gets kInfoChanged or kStarted.
void PlayerBar::lKbpsClick() {
  m_lKbps->setText(Qt8(m_sampleText));
  // Every 21st click shows the stream's address, for the user to read and copy.
  if (++m_infoClicks > 20) {
    // Clicks 1 to 20 fail the test and 21 passes it; without the reset every later click would
    // open the box too. A change of station does not restart the count.
    m_infoClicks = 0;
    m_showAddress(m_address);
  }
}

std::vector<QWidget*> PlayerBar::TabOrder() const {
  return {m_btnCalDurdur, m_btnSesKapali,  m_btnSesAcik,  m_sndBar,  m_sLink,
          m_lBilgi,       m_lRadyoListesi, m_btnMinimize, m_btnKapat};
}

}  // namespace mv

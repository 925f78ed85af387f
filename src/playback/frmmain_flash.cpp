// The movie player of the main window: made with the window, ended when it closes, and handed
// RTMP stations and Flash movies by OpenSWF_RTMP.

#include <QLabel>
#include <QTime>
#include <exception>

#include "app/frmmain.h"
#include "lang/text_util.h"
#include "playback/open_stream_worker.h"

namespace mv {

namespace {

constexpr int kHiddenSpectrumLeft = -100;

// The movie player's own faults while it loads a movie do not stop the opening.
template <typename Load>
void IgnoringFaults(Load&& load) {
  try {
    load();
  } catch (const std::exception&) {
    // The player then does not report playing, which the caller handles.
  }
}

}  // namespace

void TfrmMain::CreateFlashPlayer() {
  // The player has no picture of its own: a 1 x 1 child keeps its place on the window.
  m_flashHost = new QWidget(this);
  m_flashHost->setObjectName(QStringLiteral("Flash") +
                             QTime::currentTime().toString(QStringLiteral("HHmmsszzz")));
  m_flashHost->setGeometry(1, 1, 1, 1);
  if (m_services.createFlash) {
    m_flashPlayer = m_services.createFlash();
  }
}

void TfrmMain::DestroyFlashPlayer() {
  m_flashPlayer.reset();
  delete m_flashHost;
  m_flashHost = nullptr;
}

void TfrmMain::StopFlashMovie() {
  if (m_flashPlayer && IsFlashAddress(m_openedAddress)) {
    m_flashPlayer->SetMovie(kStopMovie);
  }
}

void TfrmMain::OpenSWF_RTMP(const std::string& address) {
  tLevel.stop();
  TimerKontrol.stop();
  AudioLibrary& audio = *m_services.audio;
  // The stream stays, paused: the next stream opening frees it and lets the output run again.
  if (audio.ChannelIsActive(StreamHandle) == BASS_ACTIVE_PLAYING) {
    audio.Stop();
  }
  const std::string lower = AsciiToLower(address);
  m_openedAddress = lower;
  if (!m_flashPlayer) {
    return;
  }
  FlashControl& flash = *m_flashPlayer;
  if (lower.find(".swf") != std::string::npos) {
    if (flash.IsPlaying()) {
      flash.Stop();
    }
    IgnoringFaults([&] {
      flash.SetMovie(address);
      flash.Play();
    });
  }
  if (lower.find("rtmp") != std::string::npos) {
    if (flash.IsPlaying()) {
      flash.Stop();
    }
    IgnoringFaults([&] {
      flash.SetFlashVars("file=" + address + "&autostart=true");
      flash.SetMovie(RtmpPlayerAddress(m_setup.config.serviceHost));
      flash.Play();
    });
    if (flash.IsPlaying()) {
      lKbps->setText(QString());
      PaintFrame->move(kHiddenSpectrumLeft, PaintFrame->y());
      iniYaz();
      m_listeningClock.RecordStart();
      DinlemeSuresiniGoster();
      SetLevelTick(true);
    }
    TimerKontrol.start();
  }
  PlayerChanged();
}

}  // namespace mv

// The movie player of the main window: made with the window and ended when it closes; the
// player hands it RTMP stations and Flash movies.

#include <QLabel>
#include <QTime>

#include "window/frmmain.h"

namespace mv {

namespace {

constexpr int kHiddenSpectrumLeft = -100;

}  // namespace

void TfrmMain::CreateFlashPlayer() {
  // The player has no picture of its own: a 1 x 1 child keeps its place on the window.
  m_flashHost = new QWidget(this);
  m_flashHost->setObjectName(QStringLiteral("Flash") +
                             QTime::currentTime().toString(QStringLiteral("HHmmsszzz")));
  m_flashHost->setGeometry(1, 1, 1, 1);
  if (m_services.createFlash) {
    m_player->SetFlash(m_services.createFlash());
  }
}

void TfrmMain::DestroyFlashPlayer() {
  m_player->SetFlash(nullptr);
  delete m_flashHost;
  m_flashHost = nullptr;
}

void TfrmMain::HideSpectrum() {
  m_bar->PaintFrame()->move(kHiddenSpectrumLeft, m_bar->PaintFrame()->y());
}

void TfrmMain::StartClockNow() {
  m_listeningClock.RecordStart();
  DinlemeSuresiniGoster();
}

}  // namespace mv

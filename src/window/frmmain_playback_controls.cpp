// The volume bar, the mute pictures, the watchdog and the info line's clicks.

#include <QInputDialog>
#include <QLabel>
#include <QSlider>

#include "playback/station_choice.h"
#include "window/frmmain.h"
#include "window/skin_widgets.h"

namespace mv {

void TfrmMain::sndBarPropertiesChange() {
  m_player->SetVolume(VolumeOfBar(m_bar->sndBar()->value()) * m_sleepGain);
  PlayerChanged();
  // While the bar is dragged, its release keeps the volume once.
  if (!m_volumeFromLibrary && !m_bar->sndBar()->isSliderDown()) {
    StoreVolume(m_setup.paths.ConfigFile(), m_bar->sndBar()->value());
  }
}

void TfrmMain::SetVolumeBarFromLibrary() {
  // A changed position runs the bar's change handler, which sets the volume again. The user did
  // not choose it (after a mute it is 0), so it is not kept for the next start.
  m_volumeFromLibrary = true;
  m_bar->sndBar()->setValue(VolumeBarPosition(m_services.audio->GetVolume()));
  m_volumeFromLibrary = false;
}

void TfrmMain::btnSesAcikClick() {
  m_bar->btnSesKapali()->move(m_bar->btnSesAcik()->pos());
  m_bar->btnSesKapali()->show();
  m_bar->btnSesAcik()->hide();
  m_player->SetVolume(0.0f);
}

void TfrmMain::btnSesKapaliClick() {
  m_bar->btnSesKapali()->hide();
  m_bar->btnSesAcik()->show();
  m_player->SetVolume(VolumeOfBar(m_bar->sndBar()->value()));
}

void TfrmMain::TimerKontrolTimer() {
  // It only marks the line; the level tick puts the name back once the stream plays again.
  // Before any station was chosen there is no service to miss; a stream that reconnects says so
  // itself, and a paused one is not missing.
  const mv::PlayerState state = m_player->State();
  if (!m_player->Station().StationUrl.empty() && !m_player->IsPlaying() &&
      state != mv::PlayerState::kReconnecting && state != mv::PlayerState::kPaused) {
    SetStationLine(m_texts.NoServiceText(), true);
  }
}

void TfrmMain::lKbpsClick() {
  const StreamInfo& info = m_player->Info();
  m_bar->lKbps()->setText(QString::fromStdString(info.sampleRateText + info.channelLayoutText));
  // Every 21st click shows the stream's address, for the user to read and copy.
  if (++m_infoClicks > 20) {
    ShowAddressBox(m_player->OpenedAddress());
    m_infoClicks = 0;
  }
}

void TfrmMain::ShowStreamAddressBox(const std::string& address) {
  QInputDialog::getText(this, QStringLiteral("Yayın URL"), QStringLiteral("Yayın Adresi :"),
                        QLineEdit::Normal, QString::fromStdString(address));
}

}  // namespace mv

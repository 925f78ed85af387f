// The volume bar, the mute pictures, the watchdog and the info line's clicks.

#include <QInputDialog>
#include <QLabel>
#include <QSlider>

#include "app/frmmain.h"
#include "app/skin_widgets.h"
#include "playback/station_choice.h"

namespace mv {

void TfrmMain::sndBarPropertiesChange() {
  m_services.audio->SetVolume(VolumeOfBar(sndBar->value()));
  PlayerChanged();
}

void TfrmMain::SetVolumeBarFromLibrary() {
  // A changed position runs the bar's change handler, which sets the volume again.
  sndBar->setValue(VolumeBarPosition(m_services.audio->GetVolume()));
}

void TfrmMain::btnSesAcikClick() {
  btnSesKapali->move(btnSesAcik->pos());
  btnSesKapali->show();
  btnSesAcik->hide();
  m_services.audio->SetVolume(0.0f);
}

void TfrmMain::btnSesKapaliClick() {
  btnSesKapali->hide();
  btnSesAcik->show();
  m_services.audio->SetVolume(VolumeOfBar(sndBar->value()));
}

void TfrmMain::TimerKontrolTimer() {
  // It only marks the line; the level tick puts the name back once the stream plays again.
  if (m_services.audio->ChannelIsActive(StreamHandle) != BASS_ACTIVE_PLAYING) {
    SetStationLine(m_texts.NoServiceText(), true);
  }
}

void TfrmMain::lKbpsClick() {
  lKbps->setText(QString::fromStdString(m_streamInfo.sampleRateText +
                                        m_streamInfo.channelLayoutText));
  // Every 21st click shows the stream's address, for the user to read and copy.
  if (++m_infoClicks > 20) {
    ShowAddressBox(m_openedAddress);
    m_infoClicks = 0;
  }
}

void TfrmMain::ShowStreamAddressBox(const std::string& address) {
  QInputDialog::getText(this, QStringLiteral("Yayın URL"), QStringLiteral("Yayın Adresi :"),
                        QLineEdit::Normal, QString::fromStdString(address));
}

}  // namespace mv

// The listening clock the level tick keeps running.

#include <QLabel>

#include "window/frmmain.h"

namespace mv {

void TfrmMain::DinlemeSuresiniGoster() {
  bool playing = m_player->StreamPlaying();
  // The caption changes once a second; the tick comes every 60 ms, and a label repainted with the
  // same text costs the window's thread for nothing.
  const std::string caption = m_listeningClock.Update(playing);
  if (m_bar->lDinlemeSuresi()->text() != QLatin1StringView(caption.data(), caption.size())) {
    m_bar->lDinlemeSuresi()->setText(QString::fromStdString(caption));
    m_bar->lDinlemeSuresi()->repaint();
  }
}

}  // namespace mv

#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QLabel;
class QSlider;
class QWidget;

namespace mv {

class ClickLabel;

// The player bar's controls, each at its place on the window's background picture: the
// listening clock, the spectrum box, the bit-rate line, the station and song lines, the service
// link, the mute pictures, the volume bar, the window's buttons, the info and station-list
// buttons. They are the window's children, so the skin's picture shows through between them.
// The volume bar and the mute pictures ask for what the user wants and show what the player
// says.
class PlayerBar final : public QObject {
  Q_OBJECT

 public:
  PlayerBar(QWidget* window, const QString& serviceHost);

  // The volume and mute as the player has them; the bar asks for nothing meanwhile.
  void ShowVolume(int volume, bool muted);

  QLabel* lDinlemeSuresi() const { return m_lDinlemeSuresi; }
  QWidget* PaintFrame() const { return m_PaintFrame; }
  QLabel* lKbps() const { return m_lKbps; }
  QLabel* lmsgRadyoAdi() const { return m_lmsgRadyoAdi; }
  QLabel* lmsgCalanSarki() const { return m_lmsgCalanSarki; }
  ClickLabel* sLink() const { return m_sLink; }
  ClickLabel* btnSesKapali() const { return m_btnSesKapali; }
  ClickLabel* btnSesAcik() const { return m_btnSesAcik; }
  QSlider* sndBar() const { return m_sndBar; }
  ClickLabel* btnMinimize() const { return m_btnMinimize; }
  ClickLabel* btnKapat() const { return m_btnKapat; }
  ClickLabel* lBilgi() const { return m_lBilgi; }
  ClickLabel* lRadyoListesi() const { return m_lRadyoListesi; }
  // The controls left to right, as Tab walks them.
  std::vector<QWidget*> TabOrder() const;

 signals:
  // The user moves the volume bar.
  void volumeAsked(int volume);
  // The user settled on a volume: let the bar go, or moved it by the keyboard.
  void volumeChosen(int volume);
  // A click on the speaker (mute) or the muted speaker (unmute).
  void muteAsked(bool muted);

 private:
  QLabel* m_lDinlemeSuresi = nullptr;
  QWidget* m_PaintFrame = nullptr;
  QLabel* m_lKbps = nullptr;
  QLabel* m_lmsgRadyoAdi = nullptr;
  QLabel* m_lmsgCalanSarki = nullptr;
  ClickLabel* m_sLink = nullptr;
  ClickLabel* m_btnSesKapali = nullptr;
  ClickLabel* m_btnSesAcik = nullptr;
  QSlider* m_sndBar = nullptr;
  ClickLabel* m_btnMinimize = nullptr;
  ClickLabel* m_btnKapat = nullptr;
  ClickLabel* m_lBilgi = nullptr;
  ClickLabel* m_lRadyoListesi = nullptr;
};

}  // namespace mv

#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "lang/language_texts.h"
#include "playback/radio_player.h"

class QLabel;
class QMenu;
class QPoint;
class QSlider;
class QWidget;

namespace mv {

class ClickLabel;
class ListeningEntries;
class RecordingDot;
class StationListFiles;
class StationSteps;

// The player bar's controls, each at its place on the window's background picture: the
// listening clock, the spectrum box, the bit-rate line, the station and song lines, the play
// and stop button, the service link, the mute pictures, the volume bar, the recording dot, the
// window's buttons, the info and station-list buttons, and the right-click menu. They are the
// window's children, so the skin's picture shows through between them. The controls ask for
// what the user wants (the signals below and the menu's Entries()) and show what the player
// says (ShowPlayer); the bar keeps no playback state of its own.
class PlayerBar final : public QObject {
  Q_OBJECT

 public:
  PlayerBar(QWidget* window, const QString& serviceHost, StationListFiles& files,
            const StationSteps& steps, const LanguageTexts& texts);

  // Shows what the player says: the song and info lines, the volume and mute (the bar asks
  // for nothing meanwhile), the play and stop button, the recording dot and the menu's entries.
  void ShowPlayer(PlayerChanges changes, const PlayerSnapshot& now);
  // Opens the right-click menu at a point of the screen.
  void OpenMenu(const QPoint& globalPosition);
  // Shows the stream address for the user to read and copy; none given: a Qt input box.
  void SetAddressBox(std::function<void(const std::string& address)> show) {
    m_showAddress = std::move(show);
  }

  QLabel* lDinlemeSuresi() const { return m_lDinlemeSuresi; }
  QWidget* PaintFrame() const { return m_PaintFrame; }
  QLabel* lKbps() const { return m_lKbps; }
  QLabel* lmsgRadyoAdi() const { return m_lmsgRadyoAdi; }
  QLabel* lmsgCalanSarki() const { return m_lmsgCalanSarki; }
  ClickLabel* btnCalDurdur() const { return m_btnCalDurdur; }
  ClickLabel* sLink() const { return m_sLink; }
  ClickLabel* btnSesKapali() const { return m_btnSesKapali; }
  ClickLabel* btnSesAcik() const { return m_btnSesAcik; }
  QSlider* sndBar() const { return m_sndBar; }
  RecordingDot* Dot() const { return m_recordingDot; }
  ClickLabel* btnMinimize() const { return m_btnMinimize; }
  ClickLabel* btnKapat() const { return m_btnKapat; }
  ClickLabel* lBilgi() const { return m_lBilgi; }
  ClickLabel* lRadyoListesi() const { return m_lRadyoListesi; }
  QMenu* Menu() const { return m_menu; }
  // The right-click menu's entries and what they ask for.
  ListeningEntries& Entries() const { return *m_entries; }
  // The controls left to right, as Tab walks them.
  std::vector<QWidget*> TabOrder() const;

 signals:
  // The play and stop button: stop what plays or opens, else play (the stop key).
  void playStopAsked();
  // The user moves the volume bar.
  void volumeAsked(int volume);
  // The user settled on a volume: let the bar go, or moved it by the keyboard.
  void volumeChosen(int volume);
  // A click on the speaker (mute) or the muted speaker (unmute).
  void muteAsked(bool muted);
  // A click on the recording dot.
  void recordingStopAsked();
  // "Radyo Listesi": unfold to the station list, or fold it away.
  void listAsked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowPlayStop(PlayerState state);
  void ShowAddress(const std::string& address);
  // A click on the info line: the sample rate and channels, and every 21st the address.
  void lKbpsClick();

  const LanguageTexts& m_texts;
  QLabel* m_lDinlemeSuresi = nullptr;
  QWidget* m_PaintFrame = nullptr;
  QLabel* m_lKbps = nullptr;
  QLabel* m_lmsgRadyoAdi = nullptr;
  QLabel* m_lmsgCalanSarki = nullptr;
  ClickLabel* m_btnCalDurdur = nullptr;
  ClickLabel* m_sLink = nullptr;
  ClickLabel* m_btnSesKapali = nullptr;
  ClickLabel* m_btnSesAcik = nullptr;
  QSlider* m_sndBar = nullptr;
  RecordingDot* m_recordingDot = nullptr;
  ClickLabel* m_btnMinimize = nullptr;
  ClickLabel* m_btnKapat = nullptr;
  ClickLabel* m_lBilgi = nullptr;
  ClickLabel* m_lRadyoListesi = nullptr;
  QMenu* m_menu = nullptr;
  ListeningEntries* m_entries = nullptr;
  std::function<void(const std::string&)> m_showAddress;
  // What the info line's clicks show: the stream's sample rate and channels, and its address.
  std::string m_sampleText;
  std::string m_address;
  int m_infoClicks = 0;
};

}  // namespace mv

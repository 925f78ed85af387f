#pragma once

#include <QObject>
#include <QPointer>
#include <string>

#include "integrations/mpris_player.h"
#include "playback/radio_player.h"

namespace mv {

class LogoPictures;
class SpectrumView;
class TfrmMain;

// The stations' faces on the screen and the desktop, as a listener of the player: the logos
// beside the names in both station views, the playing station's logo (or the program's icon) in
// the player bar's spectrum box while nothing else is drawn there, and as the picture the
// desktop's media interface and the notifications show (a PNG file of the logo). When the
// playing station's logo comes later, each of them shows it then.
class StationFaces final : public QObject {
 public:
  // `pictures` and `mpris` outlive this object.
  StationFaces(RadioPlayer& player, LogoPictures& pictures, TfrmMain& window, RadioMpris& mpris);
  ~StationFaces() override;

  // The PNG file of the playing station's logo, for the desktop; empty without one at hand.
  std::string PlayingPictureFile() const;

 private:
  void ShowPlayingStation();

  RadioPlayer& m_player;
  LogoPictures& m_pictures;
  // The window's: gone with it, should the window end first.
  QPointer<SpectrumView> m_box;
  RadioMpris& m_mpris;
  PlayerReceiver m_receiver;
};

// file:// of a local file; empty for none.
std::string FileAddress(const std::string& path);

}  // namespace mv

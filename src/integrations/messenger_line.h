#pragma once

#include "integrations/messenger_window.h"
#include "integrations/now_playing_text.h"
#include "lang/language_texts.h"
#include "playback/radio_player.h"

namespace mv {

// The messenger's now-playing line: builds each message and hands it to the first messenger
// window. Once publishing is switched off it sends one withdrawing message and then nothing,
// until the stop marker is cleared.
class MessengerLine {
 public:
  explicit MessengerLine(MessengerWindow& window) : m_window(window) {}

  // Shows or withdraws the line. Never throws: a failure while building the message or looking
  // for the window ends the call without a message.
  void Publish(const NowPlayingRequest& request, const NowPlayingContext& context) noexcept;

  // Whether publishing is stopped: the withdrawing message has been sent since it was switched off.
  bool Stopped() const { return m_stopped; }
  // Publishing is switched on again: the next request sends.
  void ClearStopMarker() { m_stopped = false; }

 private:
  MessengerWindow& m_window;
  bool m_stopped = false;
};

// The messenger's line as a listener of the player: it shows the song when an opening begins,
// when a title is heard and at every slow cycle, and withdraws it when the user switches it off
// or the window closes.
class MessengerPublisher {
 public:
  MessengerPublisher(RadioPlayer& player, MessengerWindow& window, const LanguageTexts& texts);

  const MessengerLine& Line() const { return m_line; }

 private:
  void Changed(PlayerChanges changes, const PlayerSnapshot& now);
  void Publish(const PlayerSnapshot& now, NowPlayingRequest request);

  MessengerLine m_line;
  const LanguageTexts& m_texts;
  PlayerReceiver m_receiver;
};

}  // namespace mv

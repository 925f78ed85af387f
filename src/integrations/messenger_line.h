#pragma once

#include "integrations/messenger_window.h"
#include "integrations/now_playing_text.h"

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

}  // namespace mv

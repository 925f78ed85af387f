#include "integrations/messenger_line.h"

#include <exception>

namespace mv {

void MessengerLine::Publish(const NowPlayingRequest& request,
                            const NowPlayingContext& context) noexcept {
  if (m_stopped) {
    return;
  }
  if (context.optionOff) {
    // This call still sends, so the line the messenger shows is withdrawn once.
    m_stopped = true;
  }
  try {
    const MessengerBuffer buffer = EncodeMessengerBuffer(BuildNowPlayingText(request, context));
    if (std::uintptr_t window = m_window.Find(kMessengerWindowClass)) {
      m_window.Send(window, kMessengerDataCode, buffer);
    }
  } catch (const std::exception&) {
    // The messenger is an outside program; nothing it does may disturb playback.
  }
}

MessengerPublisher::MessengerPublisher(RadioPlayer& player, MessengerWindow& window,
                                       const LanguageTexts& texts)
    : m_line(window),
      m_texts(texts),
      m_receiver(player, [this](PlayerChanges changes, const PlayerSnapshot& now) {
        Changed(changes, now);
      }) {}

void MessengerPublisher::Changed(PlayerChanges changes, const PlayerSnapshot& now) {
  if (changes & kMessengerSwitched) {
    if (now.messengerOn) {
      m_line.ClearStopMarker();
    } else {
      Publish(now, {"", "", "", false});
    }
  }
  if (changes & kSongAnnounced) {
    Publish(now, {now.station.StationName, now.song, now.messengerAddress, true});
  }
  if (changes & kRepublish) {
    // The song line as it reads now, with the address of this cycle.
    Publish(now, {now.station.StationName, now.song, now.republishAddress, true});
  }
  if (changes & kClosing) {
    Publish(now, {"", "", "", false});
  }
}

void MessengerPublisher::Publish(const PlayerSnapshot& now, NowPlayingRequest request) {
  NowPlayingContext context;
  context.stationLine = now.stationLine;
  context.defaultSong = m_texts.DefaultNowPlayingText();
  context.frequency = now.station.StationFrequency;
  context.city = now.station.StationCity;
  context.area = now.station.StationArea;
  context.optionOff = !now.messengerOn;
  context.streamPlaying = now.streamPlays;
  m_line.Publish(request, context);
}

}  // namespace mv

/*
 * Passes a song the player announces on to the notifier, asking for the window's state only once a
 * real title has been announced.
 */
#include "integrations/song_notifier.h"

namespace mv {

bool ShouldNotifySong(const SongNoticeContext& context) {
  return context.optionOn && context.hasTitle && !(context.windowShown && context.windowActive);
}

// m_receiver is the last member, so what its handler uses is built before it and destroyed after
// it.
SongNotices::SongNotices(RadioPlayer& player, SongNotifier& notifier,
                         std::function<SongNoticeContext()> window)
    : m_notifier(notifier),
      m_window(std::move(window)),
      m_receiver(player, [this](PlayerChanges changes, const PlayerSnapshot& now) {
        if (!(changes & kSongAnnounced) || !now.songIsTitle) return;
        SongNoticeContext context = m_window();
        context.hasTitle = !now.song.empty();
        if (ShouldNotifySong(context)) m_notifier.SongChanged(now.station.StationName, now.song);
      }) {}

}  // namespace mv

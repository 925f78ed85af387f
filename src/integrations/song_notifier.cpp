/*
 * Decides on a song notice; a visible window without the focus still allows one.
 */
#include "integrations/song_notifier.h"

namespace mv {

bool ShouldNotifySong(const SongNoticeContext& context) {
  return context.optionOn && context.hasTitle && !(context.windowShown && context.windowActive);
}

}  // namespace mv

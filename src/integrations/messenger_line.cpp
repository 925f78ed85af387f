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

}  // namespace mv

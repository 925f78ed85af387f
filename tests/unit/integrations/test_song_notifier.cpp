/*
 * Checks ShouldNotifySong against a table of contexts. A notice is due only when the option is on,
 * a title exists, and the window is not both shown and active.
 */
#include <gtest/gtest.h>

#include "integrations/song_notifier.h"

namespace mv {
namespace {

TEST(ShouldNotifySong, OnlyWhenTheUserCannotSeeTheSongLine) {
  struct Case {
    SongNoticeContext context;
    bool notify;
  };
  const Case cases[] = {
      {{.optionOn = true, .windowShown = true, .windowActive = true, .hasTitle = true}, false},
      {{.optionOn = true, .windowShown = true, .windowActive = false, .hasTitle = true}, true},
      {{.optionOn = true, .windowShown = false, .windowActive = false, .hasTitle = true}, true},
      // A minimised window can keep the focus on some desktops; nobody sees it either.
      {{.optionOn = true, .windowShown = false, .windowActive = true, .hasTitle = true}, true},
      {{.optionOn = false, .windowShown = false, .windowActive = false, .hasTitle = true}, false},
      {{.optionOn = true, .windowShown = false, .windowActive = false, .hasTitle = false}, false},
  };
  for (const Case& c : cases) {
    // The four flags run together in the failure message in the order option, shown, active,
    // title, and so tell which row failed.
    EXPECT_EQ(ShouldNotifySong(c.context), c.notify)
        << c.context.optionOn << c.context.windowShown << c.context.windowActive
        << c.context.hasTitle;
  }
}

}  // namespace
}  // namespace mv

/*
 * Checks how the player's state is turned into what a desktop reads over MPRIS: status, metadata,
 * volume and track id. The tests work on plain values, with no bus involved. MprisStateOf derives
 * a state from a player snapshot, ChangedPlayerProperties compares two such states, and TrackIds
 * remembers the last song so that its id changes only with the song.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "integrations/mpris_player.h"

namespace mv {
namespace {

// Playing sets both the status and canPause, so two states that differ in it differ in two
// properties. The album is fixed, and the artist and art stay unset unless a test fills them in.
MprisState State(bool playing, std::string title, std::string url, double volume = 0.5) {
  MprisState state;
  state.status = playing ? MprisStatus::kPlaying : MprisStatus::kStopped;
  state.canPause = playing;
  state.title = std::move(title);
  state.album = "Radyo";
  state.url = std::move(url);
  state.volume = volume;
  return state;
}

TEST(MprisPlayer, ChangedPropertiesNameWhatTheDesktopMustRead) {
  using Names = std::vector<std::string>;
  // Each case is compared with this one state. Title, address, album, artist and art all live
  // inside Metadata, so a change to any of them names that single property.
  const MprisState base = State(true, "A - B", "http://h/s");
  MprisState otherAlbum = base;
  otherAlbum.album = "Radyo 2";
  MprisState otherArtist = base;
  otherArtist.artist = "A";
  MprisState withArt = base;
  withArt.artUrl = "file:///cache/logo.png";
  MprisState neighbours = base;
  neighbours.canGoPrevious = true;
  neighbours.canGoNext = true;
  struct Case {
    MprisState after;
    Names names;
  } cases[] = {
      {base, {}},
      {State(false, "A - B", "http://h/s"), {"PlaybackStatus", "CanPause"}},
      {State(true, "C - D", "http://h/s"), {"Metadata"}},
      {State(true, "A - B", "http://h/t"), {"Metadata"}},
      {otherAlbum, {"Metadata"}},
      {otherArtist, {"Metadata"}},
      {withArt, {"Metadata"}},
      {neighbours, {"CanGoPrevious", "CanGoNext"}},
      {State(true, "A - B", "http://h/s", 0.75), {"Volume"}},
      {State(false, "", "", 0), {"PlaybackStatus", "CanPause", "Metadata", "Volume"}},
  };
  for (const Case& c : cases) {
    // The names are compared as a list, so their order counts as well, and equal states must give
    // an empty one.
    EXPECT_EQ(ChangedPlayerProperties(base, c.after), c.names);
  }
}

TEST(MprisPlayer, VolumeFromOutsideStaysWithinTheBar) {
  struct Case {
    double asked;
    // Comparisons with NaN are false, so a plain range clamp could hand it on; it has to come out
    // as 0. Infinity is just a value above the range and becomes 1.
    double kept;
  } cases[] = {{0.25, 0.25}, {0, 0}, {1, 1}, {1.5, 1}, {-0.1, 0}, {NAN, 0}, {INFINITY, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ClampVolume(c.asked), c.kept) << c.asked;
  }
}

// What the desktop reads of each state of the player: reconnecting holds the sound as a pause
// does, and only a playing live stream, or a paused one, offers to pause.
TEST(MprisPlayer, TheStatusOfEachPlayerState) {
  // The canPause column is the snapshot's own flag. It decides only while playing: a paused player
  // offers the button with the flag off, since the same control resumes it.
  struct Case {
    PlayerState state;
    bool canPause;
    const char* status;
    bool offersPause;
  } cases[] = {
      {PlayerState::kStopped, false, "Stopped", false},
      {PlayerState::kConnecting, false, "Stopped", false},
      {PlayerState::kBuffering, false, "Stopped", false},
      {PlayerState::kPlaying, true, "Playing", true},
      {PlayerState::kPlaying, false, "Playing", false},
      {PlayerState::kReconnecting, false, "Paused", false},
      {PlayerState::kStalled, false, "Stopped", false},
      {PlayerState::kPaused, false, "Paused", true},
      {PlayerState::kFailed, false, "Stopped", false},
  };
  for (const Case& c : cases) {
    PlayerSnapshot now;
    now.state = c.state;
    now.canPause = c.canPause;
    // The player counts volume in percent and the desktop from 0 to 1, so 40 becomes 0.4.
    now.volume = 40;
    const MprisState state = MprisStateOf(now);
    EXPECT_STREQ(PlaybackStatusName(state.status), c.status) << static_cast<int>(c.state);
    EXPECT_EQ(state.canPause, c.offersPause) << static_cast<int>(c.state);
    EXPECT_DOUBLE_EQ(state.volume, 0.4);
  }
}

TEST(MprisPlayer, TrackIdChangesWithTheAddressOrTheTitle) {
  // One object serves the whole sequence, because each id depends on the song it was asked about
  // before.
  TrackIds ids;
  EXPECT_EQ(ids.Id(State(false, "", "")), kNoTrackId);
  std::string first = ids.Id(State(true, "A - B", "http://h/s"));
  EXPECT_NE(first, kNoTrackId);
  // Status and volume differ here, but the address and title do not, so the id must stay.
  EXPECT_EQ(ids.Id(State(false, "A - B", "http://h/s", 0.1)), first);
  std::string second = ids.Id(State(true, "C - D", "http://h/s"));
  EXPECT_NE(second, first);
  std::string third = ids.Id(State(true, "C - D", "rtmp://h/live/x"));
  EXPECT_NE(third, second);
  EXPECT_EQ(ids.Id(State(true, "C - D", "rtmp://h/live/x")), third);
  // The same title by another artist is another song.
  MprisState otherArtist = State(true, "C - D", "rtmp://h/live/x");
  otherArtist.artist = "E";
  EXPECT_NE(ids.Id(otherArtist), third);
}

// The desktop shows the song and its artist apart, the station as the album.
TEST(MprisPlayer, TheSongSplitsIntoTitleAndArtist) {
  // The first spaced dash splits, short or long, so "A - B - C" gives artist "A" and title "B -
  // C". With nothing before the dash there is no artist and the text stays whole. An empty song
  // shows the station's name as the title.
  struct Case {
    const char* song;
    const char* title;
    const char* artist;
  } cases[] = {
      {"Sezen Aksu - Gidiyorum", "Gidiyorum", "Sezen Aksu"},
      {"  Barış Manço – Dağlar Dağlar ", "Dağlar Dağlar", "Barış Manço"},
      {"A - B - C", "B - C", "A"},
      {"Haberler", "Haberler", ""},
      {" - Yalnız", "- Yalnız", ""},
      {"", "Radyo Ş", ""},
  };
  for (const Case& c : cases) {
    PlayerSnapshot now;
    now.state = PlayerState::kPlaying;
    now.song = c.song;
    now.station.StationName = "Radyo Ş";
    const MprisState state = MprisStateOf(now);
    EXPECT_EQ(state.title, c.title) << c.song;
    EXPECT_EQ(state.artist, c.artist) << c.song;
    EXPECT_EQ(state.album, "Radyo Ş") << c.song;
  }
}

}  // namespace
}  // namespace mv

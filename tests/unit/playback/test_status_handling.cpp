#include <gtest/gtest.h>

#include "playback/status_handling.h"

namespace mv::testing {
namespace {

using Events = std::vector<std::string>;

class RecordingLines final : public PlaybackLines {
 public:
  void SetStationLine(const std::string& text, bool now) override {
    // The exclamation mark stands for an update asked for at once, which the buffering percentage
    // uses.
    events.push_back((now ? "station! " : "station ") + text);
  }
  void SetSongLine(const std::string& text) override { events.push_back("song " + text); }
  void SetApplicationTitle(const std::string& text) override { events.push_back("title " + text); }
  void PublishNowPlaying(const std::string& station, const std::string& song) override {
    events.push_back("messenger " + station + "|" + song);
  }
  Events events;
};

class StatusHandlingTest : public ::testing::Test {
 protected:
  StatusHandlingTest() { station.StationName = "Radyo A"; }

  // Clears the events first, so the result belongs to this report alone. The names are kept on
  // purpose, since later reports depend on them.
  Events Handle(StatusReport report) {
    lines.events.clear();
    HandleStatusReport(report, ReportInputs{station, nowPlaying, texts}, names, lines);
    return lines.events;
  }

  CurrentStation station;
  std::string nowPlaying = "Now";
  LanguageTexts texts;
  ReportedNames names;
  RecordingLines lines;
};

TEST_F(StatusHandlingTest, EachCodeChangesItsLines) {
  EXPECT_EQ(Handle({0, std::uint32_t{0}}),
            (Events{"song Now", "station Bağlanıyor..", "messenger Radyo A|Now", "title Radyo A-Now"}));
  EXPECT_EQ(Handle({1, std::uint32_t{0}}), (Events{"station Servis Yok"}));
  EXPECT_EQ(Handle({2, std::uint32_t{42}}), (Events{"station! Yükleniyor 42%"}));
  EXPECT_EQ(Handle({3, std::string("Server FM  ")}),
            (Events{"station Server FM", "title Radyo A-Now"}));
  // The first name the server announced stays: a second one repeats the old line instead of
  // replacing it.
  EXPECT_EQ(Handle({3, std::string("Other FM")}), (Events{"station Server FM", "title Radyo A-Now"}));
  EXPECT_EQ(Handle({4, std::string("bitrate: 128")}), Events{});
  EXPECT_EQ(Handle({8, std::string("HTTP/1.0 200 OK")}), Events{});
  EXPECT_EQ(Handle({6, std::string("Song B")}),
            (Events{"song Song B", "messenger Radyo A|Song B", "title Radyo A-Song B"}));
  // A new opening forgets the name the last server announced.
  Handle({0, std::uint32_t{0}});
  EXPECT_EQ(Handle({3, std::string("Other FM")}), (Events{"station Other FM", "title Radyo A-Now"}));
}

TEST_F(StatusHandlingTest, SongTitles) {
  struct Case {
    std::string title;
    Events events;
  };
  const std::string seventy = "Ş" + std::string(69, 'x');
  // 58 characters are shown but they take 59 bytes, because the first letter has two. A cut at 58
  // bytes would lose one more x.
  const std::string shown = "Ş" + std::string(57, 'x');
  const Case cases[] = {
      {seventy, {"song " + shown, "messenger Radyo A|" + shown, "title Radyo A-" + shown}},
      {"    ", {}},
      {"", {}},
      {"Song B  ", {"song Song B", "messenger Radyo A|Song B", "title Radyo A-Song B"}},
      {"\tTab\t", {"song \tTab\t", "messenger Radyo A|\tTab\t", "title Radyo A-\tTab\t"}},
      // Code page 1254 from a server that does not send UTF-8.
      {"\xDE\x61rk\xFD", {"song Şarkı", "messenger Radyo A|Şarkı", "title Radyo A-Şarkı"}},
  };
  // Spaces at the end are trimmed but tabs are kept, and a blank title changes nothing, so the
  // song shown before stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(Handle({kStatusTitle, c.title}), c.events);
  }
}

TEST(BufferingLine, OnlyTheFirstNumberIsFilledIn) {
  EXPECT_EQ(BufferingLine("Yükleniyor %d%%", 42), "Yükleniyor 42%");
  EXPECT_EQ(BufferingLine("%d %d %s %n %", 7), "7 %d %s %n %");
  EXPECT_EQ(BufferingLine("Loading", 7), "Loading");
}

}  // namespace
}  // namespace mv::testing

/*
 * Runs stream metadata handling against a fake audio library and compares what reaches the player.
 * A scripted stream is created under handle 9, then a handler or the opening scan reads its tags
 * and queues reports. The fixture delivers those reports to a recording sink, whose event strings
 * are checked in order. Bit rate, format name, title parsing and character splitting are also
 * tested directly through their return values.
 */
#include <gtest/gtest.h>

#include "fakes/fake_audio_library.h"
#include "playback/stream_meta.h"
#include "playback/stream_text.h"
#include "recording_window.h"

namespace mv::testing {
namespace {

using Events = std::vector<std::string>;

class StreamMetaTest : public ::testing::Test {
 protected:
  // The opening begun here is the one Stream() puts into its contexts, so their reports count as
  // current until a test calls Begin() again.
  StreamMetaTest() : reports(std::make_shared<OpeningReports>(audio, nullptr)) {
    opening = reports->Begin();
  }

  // What the handlers reported so far, as the player receives it.
  Events& Seen() {
    // Reports wait in a queue until this call, so Seen().clear() first delivers what is pending
    // and then drops it. The returned reference is the sink's own list, which keeps growing until
    // it is cleared.
    reports->RunPending(sink);
    return sink.events;
  }

  std::shared_ptr<const StreamContext> Stream(FakeStreamScript script, bool wma = false) {
    script.handle = 9;
    // The script must be in place before the stream is created from the same URL. Afterwards tags
    // and format are looked up by handle 9, the number the context carries.
    audio.ScriptStream("http://s/", script);
    audio.StreamCreateURL("http://s/", 0, 0, {}, nullptr);
    return std::make_shared<StreamContext>(
        StreamContext{&audio, reports, opening, 9, wma, {}, nullptr});
  }

  // Declared before reports because members are constructed in this order and the constructor
  // hands audio to OpeningReports.
  FakeAudioLibrary audio;
  RecordingSink sink;
  std::shared_ptr<OpeningReports> reports;
  Opening opening = 0;
};

TEST_F(StreamMetaTest, TagsAtTheEndOfAnOpening) {
  struct Case {
    const char* name;
    std::map<std::uint32_t, std::vector<std::string>> tags;
    std::uint32_t ctype;
    Events events;
  };
  // The text after the colon is reported unchanged, while the info line needs a number: "icy-br:
  // 128" gives "bitrate:  128" with two blanks but still 128 kbps, and "128,64" is reported whole
  // yet counts as 0. Without a recognised line, no event is expected at all.
  const Case cases[] = {
      {"name and bit rate",
       {{BASS_TAG_ICY, {"ICY 200 OK", "icy-name:Radyo X", "icy-br:128"}}},
       BASS_CTYPE_STREAM_MP3,
       {"report 3 Radyo X", "report 4 bitrate: 128", "info 128 kbps - mp3|44100 Hz Stereo "}},
      {"a blank after the colon stays in the report",
       {{BASS_TAG_ICY, {"icy-br: 128"}}},
       BASS_CTYPE_STREAM_OGG,
       {"report 4 bitrate:  128", "info 128 kbps - ogg|44100 Hz Stereo "}},
      {"capitals are not recognised", {{BASS_TAG_ICY, {"Icy-Br:128", "Icy-Name:X"}}},
       BASS_CTYPE_STREAM_MP3, {}},
      {"a rate that is not a number gives 0",
       {{BASS_TAG_ICY, {"icy-br:128,64"}}},
       BASS_CTYPE_STREAM_AAC,
       {"report 4 bitrate: 128,64", "info 0 kbps - aac|44100 Hz Stereo "}},
      {"HTTP lines when there are no ICY lines",
       {{BASS_TAG_HTTP, {"HTTP/1.0 200 OK", "icy-br:96", "ice-bitrate:64"}}},
       BASS_CTYPE_STREAM_MP3,
       {"report 4 bitrate: 96", "info 96 kbps - mp3|44100 Hz Stereo "}},
      {"no tag list", {}, BASS_CTYPE_STREAM_MP3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seen().clear();
    FakeStreamScript script;
    script.tags = c.tags;
    script.info.ctype = c.ctype;
    EXPECT_TRUE(ScanTagsAtOpening(Stream(script)));
    EXPECT_EQ(Seen(), c.events);
    // The same three syncs are expected in each case, even for a stream without tags, with the
    // metadata sync present twice.
    EXPECT_EQ(audio.SyncTypes(9),
              (std::vector<std::uint32_t>{BASS_SYNC_META, BASS_SYNC_OGG_CHANGE, BASS_SYNC_META}));
    audio.StreamFree(9);
  }
}

TEST_F(StreamMetaTest, BitRateWithoutATagComesFromTheDecodedRate) {
  struct Case {
    std::uint32_t ctype;
    std::int64_t bytesPerMs;
    std::int32_t kbps;
  };
  // The MP3 figure is taken as it is, the two WMA types divide by 4 and round, and MP4 yields 0.
  // So 13 gives 3.25 and becomes 3, while exact halves go to the even number.
  const Case cases[] = {
      {BASS_CTYPE_STREAM_MP3, 176, 176},
      {BASS_CTYPE_STREAM_WMA, 10, 2},   // 2.5 to the even neighbour
      {BASS_CTYPE_STREAM_WMA, 14, 4},   // 3.5 to the even neighbour
      {BASS_CTYPE_STREAM_WMA_MP3, 13, 3},
      {BASS_CTYPE_STREAM_MP4, 176, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytesPerMs);
    FakeStreamScript script;
    script.info.ctype = c.ctype;
    script.bytesPerMillisecond = c.bytesPerMs;
    // The context is not needed: StreamBitRate finds the stream by its handle.
    Stream(script);
    EXPECT_EQ(StreamBitRate(audio, 9), c.kbps);
    audio.StreamFree(9);
  }
  // Handle 9 was freed by the last case, so an unknown stream gives 0 and an empty name.
  EXPECT_EQ(StreamBitRate(audio, 9), 0);
  EXPECT_EQ(StreamFormatName(audio, 9), "");
}

TEST_F(StreamMetaTest, AnEmptyBitRateLineFallsThroughToTheDecodersRate) {
  struct Case {
    const char* what;
    std::vector<std::string> icy;
    // The rate the library reports for the stream; nullopt leaves it unset. It is used only when
    // the icy-br line is missing or blank, and is rounded, so 127.6 becomes 128.
    std::optional<float> measured;
    std::uint32_t ctype;
    std::int32_t kbps;
  } cases[] = {
      // The decoded 176 bytes per millisecond once showed as "176 kbps".
      {"empty line", {"icy-br:"}, 127.6f, BASS_CTYPE_STREAM_MP3, 128},
      {"blanks only", {"icy-br: "}, 96.0f, BASS_CTYPE_STREAM_MP3, 96},
      {"no line", {"icy-name:X"}, 64.0f, BASS_CTYPE_STREAM_OGG, 64},
      {"the server's rate first", {"icy-br:128"}, 96.0f, BASS_CTYPE_STREAM_MP3, 128},
      {"nothing measured either", {"icy-br:"}, std::nullopt, BASS_CTYPE_STREAM_MP4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeStreamScript script;
    script.tags[BASS_TAG_ICY] = c.icy;
    script.bitRate = c.measured;
    script.info.ctype = c.ctype;
    Stream(script);
    EXPECT_EQ(StreamBitRate(audio, 9), c.kbps);
    audio.StreamFree(9);
  }
  // The report and the info line part ways here: the empty tag text is still reported, while the
  // info line shows the measured 128.
  Seen().clear();
  FakeStreamScript script;
  script.tags[BASS_TAG_ICY] = {"icy-br:"};
  script.bitRate = 128.0f;
  EXPECT_TRUE(ScanTagsAtOpening(Stream(script)));
  EXPECT_EQ(Seen(), (Events{"report 4 bitrate: ", "info 128 kbps - mp3|44100 Hz Stereo "}));
}

TEST_F(StreamMetaTest, TitleOfAMetadataText) {
  struct Case {
    const char* metadata;
    // nullopt means the text has no StreamTitle, which differs from a title that is present but
    // empty.
    std::optional<std::string> title;
  };
  // A quoted title ends at a quote followed by a semicolon, so a lone semicolon or an inner quote,
  // as in Rock'n'Roll; Live, stays in it. Without that pair it runs to the end of the text, less a
  // closing quote. An unquoted title stops at the first semicolon.
  const Case cases[] = {
      {"StreamTitle='Artist - Song';StreamUrl='';", "Artist - Song"},
      // Titles with semicolons, and a text with StreamUrl first, once lost their titles.
      {"StreamTitle='AB;C';", "AB;C"},
      {"StreamTitle='A;B';", "A;B"},
      {"StreamUrl='x';StreamTitle='Song';", "Song"},
      {"StreamTitle='Rock'n'Roll; Live';StreamUrl='http://x/';", "Rock'n'Roll; Live"},
      {"StreamTitle='no semicolon'", "no semicolon"},
      {"StreamTitle='cut off", "cut off"},
      {"StreamTitle='';StreamUrl='';", ""},
      {"StreamTitle=bare;StreamUrl='';", "bare"},
      {"StreamTitle=", ""},
      {"StreamUrl='x';", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metadata);
    EXPECT_EQ(StreamTitleOf(c.metadata), c.title);
  }
}

TEST_F(StreamMetaTest, HandlersReportWhatTheStreamSays) {
  FakeStreamScript script;
  script.tags[BASS_TAG_META] = {"StreamTitle='Song B';"};
  auto stream = Stream(script);
  StreamMetaHandler(stream);
  // The new text has no StreamTitle, so the second call adds no event and leaves the earlier title
  // standing.
  audio.SetTags(9, BASS_TAG_META, {"StreamUrl='';"});
  StreamMetaHandler(stream);
  EXPECT_EQ(Seen(), (Events{"title Song B"}));

  Seen().clear();
  audio.SetTags(9, BASS_TAG_WMA, {"title=Song", "author=Band", "other=x"});
  audio.SetTags(9, BASS_TAG_WMA_META, {"author=Band", "title=Next"});
  // The copy keeps the same opening, so its reports still count as current; only the WMA flag
  // differs.
  auto wma = std::make_shared<StreamContext>(*stream);
  wma->isWma = true;
  WmaChangeHandler(wma);
  StreamMetaHandler(wma);
  EXPECT_EQ(Seen(), (Events{"report 3 Song", "report 4 Band", "title Next"}));

  Seen().clear();
  EXPECT_TRUE(ScanTagsAtOpening(wma));
  // The scan reads the WMA_META list, hence Next and not Song. Reports follow the order of the
  // list, author first, but the prefixes 1 and 2 belong to title and author, not to the position.
  EXPECT_EQ(Seen(), (Events{"report 4 2: Band", "report 3 1: Next", "title Next"}));
}

TEST_F(StreamMetaTest, WmaTagsInAnyLetterCaseWithTheArtistForAMissingAuthor) {
  struct Case {
    std::vector<std::string> tags;
    Events change;
    Events opening;
  } cases[] = {
      // The decoder gives the keys as the stream has them: nothing was shown for these.
      {{"TITLE=Song", "artist=Band"},
       {"report 3 Song", "report 4 Band"},
       {"report 3 1: Song", "report 4 2: Band", "title Song"}},
      {{"Title=Song", "Author=Writer", "Artist=Band"},
       {"report 3 Song", "report 4 Writer"},
       {"report 3 1: Song", "report 4 2: Writer", "title Song"}},
      {{"title=Song", "author=Band"},
       {"report 3 Song", "report 4 Band"},
       {"report 3 1: Song", "report 4 2: Band", "title Song"}},
      {{"subtitle=x", "ARTISTS=y", "title"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tags.front());
    FakeStreamScript script;
    script.tags[BASS_TAG_WMA] = c.tags;
    // Both lists get the same tags because the change handler reads the first and the opening scan
    // the second.
    script.tags[BASS_TAG_WMA_META] = c.tags;
    auto wma = Stream(script, true);
    Seen().clear();
    WmaChangeHandler(wma);
    EXPECT_EQ(Seen(), c.change);
    Seen().clear();
    EXPECT_TRUE(ScanTagsAtOpening(wma));
    EXPECT_EQ(Seen(), c.opening);
    audio.StreamFree(9);
  }
}

TEST_F(StreamMetaTest, AnOggStreamsTitleComesFromItsComments) {
  struct Case {
    std::vector<std::string> comments;
    // The artist goes in front whatever the order of the comments. An artist without a title gives
    // no event, and TITLE2 does not count as a title.
    Events events;
  } cases[] = {
      {{"ENCODER=x", "title=Song", "ARTIST=Band"}, {"title Band - Song"}},
      {{"TITLE=Only"}, {"title Only"}},
      {{"ARTIST=Band", "TITLE2=x"}, {}},
  };
  for (const Case& c : cases) {
    Seen().clear();
    FakeStreamScript script;
    script.tags[BASS_TAG_OGG] = c.comments;
    StreamMetaHandler(Stream(script));
    EXPECT_EQ(Seen(), c.events);
  }
}

TEST_F(StreamMetaTest, ASupersededStreamReportsNothing) {
  FakeStreamScript script;
  script.tags[BASS_TAG_META] = {"StreamTitle='Old';"};
  auto stream = Stream(script);
  // A second opening makes the stream's stored one outdated: the handler's title is dropped and
  // the scan returns false.
  reports->Begin();
  StreamMetaHandler(stream);
  EXPECT_FALSE(ScanTagsAtOpening(stream));
  EXPECT_EQ(Seen(), Events{});
}

TEST(StreamText, CharacterSplits) {
  EXPECT_EQ(TextBeforeChar("icy-br:128", ':'), "icy-br");
  EXPECT_EQ(TextBeforeChar("no colon", ':'), "no colon");
  EXPECT_EQ(TextAfterChar("a:b:c", ':'), "b:c");
  EXPECT_EQ(TextAfterChar("no colon", ':'), "no colon");
  // The split is at the first separator, and the part after it is cut to 255 characters, so 300
  // become 255.
  EXPECT_EQ(TextAfterChar("k:" + std::string(300, 'x'), ':'), std::string(255, 'x'));
}

}  // namespace
}  // namespace mv::testing

/*
 * Checks the now-playing message for the messenger from its texts to the bytes sent.
 * BuildNowPlayingText tidies and joins station, song and address, EncodeMessengerBuffer turns the
 * result into a fixed buffer of UTF-16 units, and MessengerLine sends that buffer to a window,
 * here a fake that records it. The expected messages are written as UTF-16 and turned into bytes
 * by a separate encoder, so the code under test does not check itself. MessengerLine also keeps a
 * stop marker between calls, which decides whether later messages go out.
 */
#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_messenger_window.h"
#include "integrations/messenger_line.h"
#include "integrations/now_playing_text.h"

namespace mv {
namespace {

// The bytes the messenger receives for a text given as UTF-16 units.
MessengerBuffer BufferOf(const std::u16string& units) {
  // Zero-filled, so the units after the text compare as zeros too. The limit of 127 units leaves
  // bytes 254 and 255 as the closing zero.
  MessengerBuffer buffer{};
  for (std::size_t i = 0; i < units.size() && i < 127; ++i) {
    // Low byte first: U+015F is stored as 5F 01.
    buffer[2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
    buffer[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
  }
  return buffer;
}

// Raw strings: each \0 here is a backslash and a digit, not a zero character. The 01 or 00 after
// Music tells publishing from withdrawing, and the order of the placeholders differs as well.
const std::u16string kPublishing = uR"(\0Music\01\0{0} - {1}\0)";
const std::u16string kWithdrawing = uR"(\0Music\00\0{1} - {2} - {0}\0)";

// The frame around the texts takes 41 units when publishing: 23 for the head, 2 for the separator,
// 15 for the tail and 1 for the real zero at the end. Of 127 units, 86 remain for station and
// song.
std::u16string Message(const std::u16string& head, const std::u16string& station,
                       const std::u16string& song) {
  return head + station + uR"(\0)" + song + uR"(\0\0WMContentID)" + u'\0';
}

// A context in which a request to publish goes out. Cases change single fields of a copy to reach
// the other branches.
NowPlayingContext Playing() {
  NowPlayingContext context;
  context.stationLine = "Hat Adı";
  context.defaultSong = "Varsayılan şarkı";
  context.streamPlaying = true;
  return context;
}

struct Case {
  const char* name;
  NowPlayingRequest request;
  NowPlayingContext context;
  std::u16string expected;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  {
    NowPlayingContext local = Playing();
    local.frequency = "95.6";
    local.area = "Yerel";
    local.city = "Ankara";
    // Spelled out in full instead of built by Message, so a mistake in that helper cannot hide
    // here.
    cases.push_back({"station part, tidied song and bare host",
                     {"Radyo X", "Artist_Name  -  Song", "http://www.radyox.com/", true},
                     local,
                     uR"(\0Music\01\0{0} - {1}\0Radyo X 95.6 (Ankara)\0ArtistName - Song - )"
                     uR"(www.radyox.com\0\0WMContentID)" +
                         std::u16string(1, u'\0')});
  }
  // A station name needs at least three characters; a shorter one is replaced by the station line.
  cases.push_back({"a two-character station takes the station line",
                   {"X1", "Song", "", true},
                   Playing(),
                   Message(kPublishing, u"Hat Adı", u"Song")});
  cases.push_back({"a three-character station stays",
                   {"XYZ", "Song", "", true},
                   Playing(),
                   Message(kPublishing, u"XYZ", u"Song")});
  cases.push_back({"no song gives the default",
                   {"Radyo", "", "", true},
                   Playing(),
                   Message(kPublishing, u"Radyo", u"Varsayılan şarkı")});
  cases.push_back({"blanks only give the default",
                   {"Radyo", " \t  ", "", true},
                   Playing(),
                   Message(kPublishing, u"Radyo", u"Varsayılan şarkı")});
  cases.push_back({"ends trimmed of blanks and control characters",
                   {"\tRadyo\r\n", " \x01Song\x7f\x7f ", "  radyo.example/ ", true},
                   Playing(),
                   Message(kPublishing, u"Radyo", u"Song - radyo.example")});
  cases.push_back({"spaces collapse, underscores and backslashes go",
                   {"Radyo", "A    B_C\\D", "", true},
                   Playing(),
                   Message(kPublishing, u"Radyo", u"A BCD")});
  cases.push_back({"backslash-zero and http:// in any case are removed until none is left",
                   {"Rad\\0yo \\\\00X", "HTTP://a hTTp://b htthttp://p://c", "", true},
                   Playing(),
                   Message(kPublishing, u"Radyo X", u"a b c")});
  cases.push_back({"address lower-cased, scheme and slashes removed",
                   {"Radyo", "Song", "HTTP://Www.X.com/a/b", true},
                   Playing(),
                   Message(kPublishing, u"Radyo", u"Song - www.x.comab")});
  // Nothing is left after the slashes go, so the joining dash must go as well.
  cases.push_back({"an address of slashes only adds nothing",
                   {"Radyo", "Song", "//", true},
                   Playing(),
                   Message(kPublishing, u"Radyo", u"Song")});
  {
    NowPlayingContext notLocal = Playing();
    notLocal.area = "yerel";
    notLocal.city = "Ankara";
    cases.push_back({"the city shows only for the area Yerel",
                     {"Radyo", "Song", "", true},
                     notLocal,
                     Message(kPublishing, u"Radyo", u"Song")});
    NowPlayingContext noCity = Playing();
    noCity.area = "Yerel";
    noCity.frequency = "101";
    cases.push_back({"a local station without a city",
                     {"Radyo", "Song", "", true},
                     noCity,
                     Message(kPublishing, u"Radyo 101", u"Song")});
  }
  // Station, song and address share 80 characters. The address costs 25 with its dash (3 + 22), so
  // 80 - 30 - 25 leaves 25 for the song.
  cases.push_back({"30 + 25 characters leave the song 25",
                   {std::string(30, 'S'), std::string(40, 's'), std::string(22, 'h'), true},
                   Playing(),
                   Message(kPublishing, std::u16string(30, u'S'),
                           std::u16string(25, u's') + u" - " + std::u16string(22, u'h'))});
  cases.push_back(
      {"the cap counts characters, not bytes",
       {std::string(40, 'S'), "çğıöşü" + std::string(40, 'x'), "", true},
       Playing(),
       Message(kPublishing, std::u16string(40, u'S'), u"çğıöşü" + std::u16string(34, u'x'))});
  {
    NowPlayingContext stopped = Playing();
    stopped.streamPlaying = false;
    cases.push_back({"a stream that does not play withdraws",
                     {"Radyo", "Song", "", true},
                     stopped,
                     Message(kWithdrawing, u"Radyo", u"Song")});
    NowPlayingContext off = Playing();
    off.optionOff = true;
    cases.push_back({"the option off withdraws",
                     {"Radyo", "Song", "", true},
                     off,
                     Message(kWithdrawing, u"Radyo", u"Song")});
  }
  // The request itself asks to withdraw here, while the stream plays and the option is on. The
  // fallback texts are filled in all the same.
  cases.push_back({"withdrawing with empty texts",
                   {"", "", "", false},
                   Playing(),
                   Message(kWithdrawing, u"Hat Adı", u"Varsayılan şarkı")});
  // Parts longer than the message holds shrink; the frame of the message stays whole.
  cases.push_back({"a station too long for the message is cut, the song goes",
                   {std::string(100, 'S'), "Song", "x.com", true},
                   Playing(),
                   Message(kPublishing, std::u16string(86, u'S'), u"")});
  // The song goes first: 70 + 33 is already over 80 characters. The 86 units then leave 16 after
  // the station, which is the dash and 13 characters of the address.
  cases.push_back(
      {"long station and address parts cut the address",
       {std::string(70, 'S'), "Song", std::string(30, 'h'), true},
       Playing(),
       Message(kPublishing, std::u16string(70, u'S'), u" - " + std::u16string(13, u'h'))});
  {
    std::string emoji;
    std::u16string emojiUnits;
    for (int i = 0; i < 40; ++i) emoji += "\xF0\x9F\x98\x80";  // U+1F600
    // 40 emoji are within the character limit but need 80 units. After the 11 of the station 75
    // remain, enough for 37 pairs; the odd unit stays unused rather than hold half a pair.
    for (int i = 0; i < 37; ++i) emojiUnits += u"\U0001F600";
    cases.push_back({"two-unit characters are cut whole",
                     {"Radyo Emoji", emoji, "", true},
                     Playing(),
                     Message(kPublishing, u"Radyo Emoji", emojiUnits)});
  }
  return cases;
}

TEST(MessengerText, BufferBytesOfEachCase) {
  for (const Case& c : Cases()) {
    const std::string text = BuildNowPlayingText(c.request, c.context);
    // BufferOf cuts at 127 units without a word, so a longer expectation would pass for a message
    // that lost its end.
    ASSERT_LE(c.expected.size(), 127u) << c.name;
    EXPECT_EQ(EncodeMessengerBuffer(text), BufferOf(c.expected)) << c.name;
    // The head of the expected message also says whether the case publishes, so the decision and
    // the text are held to the same answer.
    EXPECT_EQ(PublishesNowPlaying(c.request, c.context), c.expected.starts_with(kPublishing))
        << c.name;
  }
}

TEST(MessengerText, BufferHoldsAtMost127UnitsAndAZeroUnit) {
  struct Encoding {
    std::string text;
    std::u16string units;
  } cases[] = {
      {std::string(200, 'a'), std::u16string(127, u'a')},
      {std::string(126, 'a') + "\xF0\x9F\x98\x80", std::u16string(126, u'a')},
      {std::string(125, 'a') + "\xF0\x9F\x98\x80", std::u16string(125, u'a') + u"\U0001F600"},
      {"ş", u"ş"},
      {"", u""},
  };
  // With 126 letters one unit is left, too few for an emoji's pair, so it is dropped whole; with
  // 125 both halves fit.
  for (const Encoding& c : cases) {
    const MessengerBuffer buffer = EncodeMessengerBuffer(c.text);
    EXPECT_EQ(buffer, BufferOf(c.units)) << c.text;
    EXPECT_EQ(buffer[254], 0);
    EXPECT_EQ(buffer[255], 0);
  }
}

TEST(MessengerLine, SendsTheBufferWithItsDataCodeToTheFirstWindow) {
  FakeMessengerWindow window;
  // Two windows are present, yet exactly one message may be sent.
  window.windows = 2;
  MessengerLine line(window);
  line.Publish({"Radyo", "Song", "", true}, Playing());
  ASSERT_EQ(window.sent.size(), 1u);
  EXPECT_EQ(window.sent[0].window, FakeMessengerWindow::kFirstWindow);
  EXPECT_EQ(window.sent[0].dataCode, 1351u);
  EXPECT_EQ(window.sent[0].data, BufferOf(Message(kPublishing, u"Radyo", u"Song")));
}

TEST(MessengerLine, NoWindowOrAFailingLookUpSendsNothing) {
  FakeMessengerWindow none;
  none.windows = 0;
  MessengerLine(none).Publish({"Radyo", "Song", "", true}, Playing());
  EXPECT_EQ(none.finds, 1);
  EXPECT_TRUE(none.sent.empty());

  FakeMessengerWindow failing;
  failing.failFind = true;
  MessengerLine line(failing);
  line.Publish({"Radyo", "Song", "", true}, Playing());
  EXPECT_TRUE(failing.sent.empty());
  // A failed look-up must not set the stop marker, or later songs would stay silent.
  EXPECT_FALSE(line.Stopped());

  NoMessengerWindow real;
  // A window value of 0 means that none was found.
  EXPECT_EQ(real.Find(kMessengerWindowClass), 0u);
}

TEST(MessengerLine, SwitchedOffItWithdrawsOnceThenStaysSilentUntilCleared) {
  FakeMessengerWindow window;
  MessengerLine line(window);
  NowPlayingContext off = Playing();
  off.optionOff = true;
  line.Publish({"Radyo", "Song", "", true}, off);
  EXPECT_TRUE(line.Stopped());
  line.Publish({"Radyo", "Song", "", true}, off);
  // The marker outweighs the context: even a request that could publish sends nothing until
  // ClearStopMarker is called.
  line.Publish({"Radyo", "Song", "", true}, Playing());
  ASSERT_EQ(window.sent.size(), 1u);
  EXPECT_EQ(window.sent[0].data, BufferOf(Message(kWithdrawing, u"Radyo", u"Song")));

  line.ClearStopMarker();
  line.Publish({"Radyo", "Song", "", true}, Playing());
  ASSERT_EQ(window.sent.size(), 2u);
  EXPECT_EQ(window.sent[1].data, BufferOf(Message(kPublishing, u"Radyo", u"Song")));
}

}  // namespace
}  // namespace mv

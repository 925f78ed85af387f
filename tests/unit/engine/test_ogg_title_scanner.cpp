/*
 * Checks that tags are picked out of Ogg data in which several logical streams follow one another.
 * Page, Comments and VorbisStream build the data byte by byte; FeedAll passes it to an
 * OggTitleScanner in chunks of a given size and flattens the reports into one list. Tags of the
 * first stream are expected to stay unreported, so a test that wants a report puts another stream,
 * or a piece of one, in front.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "playback/engine/ogg_title_scanner.h"

namespace mv::engine {
namespace {

using Lines = std::vector<std::string>;

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    // Low byte first, the order Ogg pages and comment lists use for their numbers.
    out += static_cast<char>((v >> (8 * i)) & 0xff);
  }
}

// One page holding whole packets; a packet of 255 bytes or more spans several lacing values.
std::string Page(std::uint32_t serial, bool begins, const std::vector<std::string>& packets,
                 bool lastEndsHere = true) {
  std::string lacing;
  std::string body;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    std::size_t left = packets[i].size();
    while (left >= 255) {
      lacing += static_cast<char>(255);
      left -= 255;
    }
    // A value below 255 ends a packet, so one of 510 bytes needs 255, 255, 0. Leaving out the last
    // value lets the packet go on in the next page; its part here must then be a multiple of 255
    // long, or the lacing would not cover the body.
    if (lastEndsHere || i + 1 < packets.size()) {
      lacing += static_cast<char>(left);
    }
    body += packets[i];
  }
  std::string page = "OggS";
  page += '\0';
  // The flag 0x02 marks the first page of a logical stream.
  page += static_cast<char>(begins ? 0x02 : 0x00);
  page += std::string(8, '\0');  // granule position
  Put32(page, serial);
  Put32(page, 0);  // sequence number
  Put32(page, 0);  // checksum, which the scanner does not need
  // One byte holds this count, so the packets of a page may need at most 255 lacing values.
  page += static_cast<char>(lacing.size());
  return page + lacing + body;
}

// A claimed count of 0 means the true number of entries; another value makes the list promise more
// or fewer than it holds.
std::string Comments(const std::string& type, const Lines& entries, std::uint32_t claimed = 0) {
  std::string packet = type;
  Put32(packet, 6);
  packet += "vendor";
  Put32(packet, claimed ? claimed : static_cast<std::uint32_t>(entries.size()));
  for (const std::string& e : entries) {
    Put32(packet, static_cast<std::uint32_t>(e.size()));
    packet += e;
  }
  return packet;
}

std::string VorbisStream(std::uint32_t serial, const Lines& comments) {
  // The comment packet shares its page with the setup packet, so the lacing values must tell where
  // it ends.
  return Page(serial, true, {std::string("\x01vorbis") + std::string(23, 'i')}) +
         Page(serial, false, {Comments("\x03vorbis", comments), "\x05vorbis-setup"}) +
         Page(serial, false, {std::string(300, 'a'), std::string(40, 'b')});
}

Lines FeedAll(const std::string& wire, std::size_t step, bool* recognised = nullptr) {
  std::vector<Lines> changes;
  OggTitleScanner scanner([&](Lines tags) { changes.push_back(std::move(tags)); });
  // The step must not be 0, or the loop would not move on.
  for (std::size_t at = 0; at < wire.size(); at += step) {
    std::string part = wire.substr(at, step);
    scanner.Feed(reinterpret_cast<const std::uint8_t*>(part.data()), part.size());
  }
  if (recognised) {
    *recognised = scanner.Recognised();
  }
  Lines flat;
  for (const Lines& c : changes) {
    flat.insert(flat.end(), c.begin(), c.end());
    // The mark closes each report, so that two reports cannot pass for one.
    flat.push_back("--");
  }
  return flat;
}

TEST(OggTitleScanner, ReportsEachChainedStreamButNotTheFirst) {
  std::string wire = VorbisStream(1, {"TITLE=First"}) +
                     VorbisStream(2, {"title=Second", "Artist=A", "ARTIST=B"}) +
                     VorbisStream(3, {"TITLE=Third", "metadata_block_picture=xyz"});
  for (std::size_t step : {wire.size(), std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    bool recognised = false;
    // Keys that differ only in case are joined under the first spelling, A and B becoming
    // "Artist=A;B", and the picture entry is left out.
    EXPECT_EQ(FeedAll(wire, step, &recognised),
              (Lines{"title=Second", "Artist=A;B", "--", "TITLE=Third", "--"}))
        << "step " << step;
    EXPECT_TRUE(recognised);
  }
}

TEST(OggTitleScanner, OpusCommentsSpanningPagesAfterJoiningMidPage) {
  // 632 bytes in all: 510 fill two lacing values of 255 on one page, and the other 122 end the
  // packet on the next.
  std::string tags = Comments("OpusTags", {"TITLE=" + std::string(600, 't')});
  std::string opus = Page(7, true, {"OpusHead" + std::string(11, 'h')}) +
                     Page(7, false, {tags.substr(0, 510)}, false) +
                     Page(7, false, {tags.substr(510)}) + Page(7, false, {"audio"});
  // Joined in the middle of a page: the scanner finds the next capture pattern.
  std::string wire = "ggS-rest-of-a-page" + opus.substr(30) + opus;
  EXPECT_EQ(FeedAll(wire, 13), (Lines{"TITLE=" + std::string(600, 't'), "--"}));
}

TEST(OggTitleScanner, IgnoresOtherCodecsDamageAndCutOffLists) {
  // A second stream of another codec, and a comment list that claims more than it holds.
  std::string flac = Page(4, true, {"\x7f" "FLAC" + std::string(30, 'f')}) +
                     Page(4, false, {Comments("\x03vorbis", {"TITLE=No"})});
  std::string cut = Page(5, true, {std::string("\x01vorbis") + std::string(23, 'i')}) +
                    Page(5, false, {Comments("\x03vorbis", {"TITLE=Cut"}, 1000)});
  // The list claiming 1000 entries still gives the one it holds. The FLAC stream gives nothing,
  // although its second page carries a comment packet in Vorbis form.
  EXPECT_EQ(FeedAll(VorbisStream(1, {"TITLE=A"}) + flac + Page(4, false, {"x"}) + cut, 5),
            (Lines{"TITLE=Cut", "--"}));
  bool recognised = true;
  // Both capture patterns are followed by something other than the zero byte that Page writes
  // there, so neither may count as a page.
  EXPECT_EQ(FeedAll(std::string(5000, '\xff') + "OggSOggS\x01" + std::string(100, 'O'), 3,
                    &recognised),
            Lines{});
  EXPECT_FALSE(recognised);
}

}  // namespace
}  // namespace mv::engine

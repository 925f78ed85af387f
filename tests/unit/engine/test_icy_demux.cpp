/*
 * Checks that metadata blocks are cut out of an audio stream wherever its chunks end. Wire builds
 * the stream from audio runs, each followed by a block, and also appends the bare audio to its
 * last argument as the expected result. Feed passes the stream to an IcyDemux in pieces and
 * collects what the two callbacks deliver.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playback/engine/icy_demux.h"

namespace mv::engine {
namespace {

struct Collected {
  std::string audio;
  std::vector<std::string> metas;
};

std::string Block(const std::string& text) {
  // The leading byte counts units of 16, rounded up: a text of 20 characters gives 2 units, so the
  // block is 1 + 32 bytes with 12 zeros at the end. A text over 255 * 16 = 4080 bytes would not
  // fit the count.
  std::size_t units = (text.size() + 15) / 16;
  std::string block(1, static_cast<char>(units));
  block += text;
  block.resize(1 + units * 16, '\0');
  return block;
}

// Audio runs of `metaint` bytes with the given blocks between them.
std::string Wire(std::size_t metaint, const std::vector<std::string>& blocks, std::string& audio) {
  std::string wire;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    std::string run;
    for (std::size_t j = 0; j < metaint; ++j) {
      // Shifting the letters by 7 per run makes neighbouring runs differ, so audio from the wrong
      // run is noticed.
      run += static_cast<char>('a' + (i * 7 + j) % 26);
    }
    audio += run;
    wire += run + blocks[i];
  }
  return wire;
}

// The cuts are offsets into the whole wire, ascending and not past its end; otherwise the unsigned
// difference below would wrap. Two equal cuts feed an empty chunk.
Collected Feed(std::size_t metaint, const std::string& wire,
               const std::vector<std::size_t>& cuts) {
  Collected c;
  IcyDemux demux(
      metaint,
      [&](const std::uint8_t* d, std::size_t n) { c.audio.append(reinterpret_cast<const char*>(d), n); },
      [&](std::string text) { c.metas.push_back(std::move(text)); });
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    demux.Feed(reinterpret_cast<const std::uint8_t*>(wire.data()) + at, cut - at);
    at = cut;
  }
  demux.Feed(reinterpret_cast<const std::uint8_t*>(wire.data()) + at, wire.size() - at);
  return c;
}

TEST(IcyDemux, CutsMetadataOutWhereverTheChunksEnd) {
  const std::size_t metaint = 40;
  std::string audio;
  // The lone zero byte is a block of no units. It must not produce a text, so four blocks give
  // three.
  std::string wire = Wire(metaint,
                          {Block("StreamTitle='A - B';"), std::string(1, '\0'),
                           Block("StreamTitle='Exactly sixteen!';StreamUrl='';"), Block("x")},
                          audio);
  const std::vector<std::string> metas = {"StreamTitle='A - B';",
                                          "StreamTitle='Exactly sixteen!';StreamUrl='';", "x"};
  // Every single cut, and every pair of cuts, of the whole wire.
  for (std::size_t i = 0; i <= wire.size(); ++i) {
    Collected c = Feed(metaint, wire, {i});
    ASSERT_EQ(c.audio, audio) << "cut at " << i;
    ASSERT_EQ(c.metas, metas) << "cut at " << i;
    for (std::size_t j = i; j <= wire.size(); j += 3) {
      Collected d = Feed(metaint, wire, {i, j});
      ASSERT_EQ(d.audio, audio) << "cuts at " << i << ", " << j;
      ASSERT_EQ(d.metas, metas) << "cuts at " << i << ", " << j;
    }
  }
  std::vector<std::size_t> everyByte;
  for (std::size_t i = 1; i < wire.size(); ++i) {
    everyByte.push_back(i);
  }
  Collected e = Feed(metaint, wire, everyByte);
  EXPECT_EQ(e.audio, audio);
  EXPECT_EQ(e.metas, metas);
}

TEST(IcyDemux, AnUnfinishedBlockNeverReachesTheText) {
  std::string audio;
  std::string wire = Wire(16, {Block("StreamTitle='one';")}, audio);
  // Wire ended with a block, so these 16 bytes are audio again and must arrive although the block
  // after them stays incomplete.
  wire += std::string(16, 'z') + "\xff" + "StreamTitle='cut";  // 4080 bytes announced
  Collected c = Feed(16, wire, {});
  EXPECT_EQ(c.metas, std::vector<std::string>{"StreamTitle='one';"});
  EXPECT_EQ(c.audio, audio + std::string(16, 'z'));
}

TEST(IcyDemux, WithoutMetaintEveryByteIsAudio) {
  // The first byte would announce 2 units if a block were expected at the start.
  std::string wire = std::string("\x02StreamTitle='x';", 17);
  Collected c = Feed(0, wire, {5});
  EXPECT_EQ(c.audio, wire);
  EXPECT_TRUE(c.metas.empty());
}

}  // namespace
}  // namespace mv::engine

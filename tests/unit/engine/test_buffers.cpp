#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <numeric>
#include <thread>
#include <vector>

#include "playback/engine/byte_buffer.h"
#include "playback/engine/pcm_ring.h"

namespace mv::engine {
namespace {

using namespace std::chrono_literals;

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t first = 0) {
  std::vector<std::uint8_t> v(n);
  std::iota(v.begin(), v.end(), first);
  return v;
}

// Whether the buffer holds `fill` bytes within a second.
bool WaitForFill(const ByteBuffer& buffer, std::int64_t fill) {
  for (int i = 0; i < 200 && buffer.Written() - buffer.Taken() < fill; ++i) {
    std::this_thread::sleep_for(5ms);
  }
  return buffer.Written() - buffer.Taken() == fill;
}

TEST(PcmRing, KeepsFramesInOrderAcrossTheWrap) {
  PcmRing ring(5, 2);
  std::int16_t out[10];
  std::int16_t next = 0;
  std::int16_t expect = 0;
  for (int pass = 0; pass < 20; ++pass) {
    std::int16_t in[6];
    for (auto& s : in) {
      s = next++;
    }
    std::size_t written = ring.Write(in, 3);
    ASSERT_EQ(written, 3u);
    std::size_t read = ring.Read(out, 3);
    ASSERT_EQ(read, 3u);
    for (std::size_t i = 0; i < 6; ++i) {
      ASSERT_EQ(out[i], expect++);
    }
  }
  std::int16_t many[12] = {};
  EXPECT_EQ(ring.Write(many, 6), 5u);
  EXPECT_EQ(ring.Free(), 0u);
  EXPECT_EQ(ring.Read(out, 2), 2u);
  EXPECT_EQ(ring.Buffered(), 3u);
}

TEST(ByteBuffer, SegmentsEndLikeFilesAndCountEveryByte) {
  ByteBuffer buffer(8);
  auto first = Bytes(6);
  ASSERT_TRUE(buffer.Write(first.data(), first.size()));
  buffer.EndSegment();
  std::uint8_t out[16];
  EXPECT_EQ(buffer.Read(out, 4), 4u);
  EXPECT_EQ(buffer.Read(out, 16), 2u);
  EXPECT_EQ(out[1], 5);
  EXPECT_EQ(buffer.Read(out, 16), 0u);  // end of the first connection
  // The writer of the next connection waits until the reader moved on.
  auto second = Bytes(10, 100);
  auto writer = std::async(std::launch::async,
                           [&] { return buffer.Write(second.data(), second.size()); });
  EXPECT_EQ(writer.wait_for(50ms), std::future_status::timeout);
  ASSERT_TRUE(buffer.NextSegment());
  std::vector<std::uint8_t> got;
  while (got.size() < second.size()) {
    std::size_t n = buffer.Read(out, 3);
    got.insert(got.end(), out, out + n);
  }
  EXPECT_TRUE(writer.get());
  EXPECT_EQ(got, second);
  EXPECT_EQ(buffer.Written(), 16);
  EXPECT_EQ(buffer.Taken(), 16);
  buffer.Finish();
  EXPECT_EQ(buffer.Read(out, 1), 0u);
  EXPECT_FALSE(buffer.NextSegment());
}

TEST(ByteBuffer, HoldWaitsForTheFillAndLimitBoundsIt) {
  ByteBuffer buffer(100);
  buffer.SetLimit(10);
  EXPECT_EQ(buffer.Limit(), 10u);
  buffer.Hold(8);
  auto reader = std::async(std::launch::async, [&] {
    std::uint8_t out[100];
    return buffer.Read(out, 100);
  });
  auto some = Bytes(5);
  ASSERT_TRUE(buffer.Write(some.data(), some.size()));
  EXPECT_EQ(reader.wait_for(50ms), std::future_status::timeout);
  ASSERT_TRUE(buffer.Write(some.data(), some.size()));
  EXPECT_EQ(reader.get(), 10u);
  EXPECT_FALSE(buffer.Held());
}

TEST(ByteBuffer, AWriterOfAFullBufferWaitsForAQuarterOfItUnlessTheReaderIsHeld) {
  ByteBuffer buffer(16);
  auto bytes = Bytes(16);
  ASSERT_TRUE(buffer.Write(bytes.data(), bytes.size()));
  std::uint8_t out[16];
  ASSERT_EQ(buffer.Read(out, 2), 2u);
  auto writer = std::async(std::launch::async, [&] { return buffer.Write(bytes.data(), 8); });
  // Two bytes free: not yet worth the writer's while.
  EXPECT_EQ(writer.wait_for(50ms), std::future_status::timeout);
  ASSERT_EQ(buffer.Read(out, 2), 2u);
  // A quarter free: it fills the buffer to the limit and waits for the rest.
  ASSERT_TRUE(WaitForFill(buffer, 16));
  // A reader held for a full buffer gets it although less than a quarter is free.
  ASSERT_EQ(buffer.Read(out, 1), 1u);
  buffer.Hold(16);
  EXPECT_EQ(buffer.Read(out, 16), 16u);
  EXPECT_TRUE(writer.get());
  EXPECT_EQ(buffer.Written(), 24);
}

TEST(ByteBuffer, CancelEndsEveryWait) {
  ByteBuffer buffer(4);
  auto full = Bytes(4);
  ASSERT_TRUE(buffer.Write(full.data(), full.size()));
  auto writer = std::async(std::launch::async, [&] { return buffer.Write(full.data(), 1); });
  EXPECT_EQ(writer.wait_for(50ms), std::future_status::timeout);
  buffer.Cancel();
  EXPECT_FALSE(writer.get());
  std::uint8_t out[4];
  EXPECT_EQ(buffer.Read(out, 4), 0u);
}

}  // namespace
}  // namespace mv::engine

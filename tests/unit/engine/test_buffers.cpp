#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <numeric>
#include <thread>
#include <vector>

#include "playback/engine/byte_buffer.h"
#include "playback/engine/pcm_ring.h"
#include "playback/time_shift_store.h"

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

// Everything the reader can get now, in order.
std::vector<std::uint8_t> ReadAll(ByteBuffer& buffer) {
  std::vector<std::uint8_t> got;
  std::uint8_t out[7];
  while (buffer.Fill() > 0) {
    std::size_t n = buffer.Read(out, sizeof out);
    if (n == 0) break;
    got.insert(got.end(), out, out + n);
  }
  return got;
}

std::vector<std::uint8_t> Range(std::uint8_t from, std::uint8_t to) {
  std::vector<std::uint8_t> v(to - from);
  std::iota(v.begin(), v.end(), from);
  return v;
}

std::unique_ptr<TimeShiftStore> Store(std::uint64_t capacity) {
  int error = 0;
  auto store = TimeShiftStore::Create(std::filesystem::temp_directory_path(), capacity, error);
  if (!store) throw std::runtime_error("no store: " + std::to_string(error));
  return store;
}

// A paused stream: the writer never waits, the reader gets what memory held before what the
// store took, and once the store is overtaken it goes on from the oldest byte kept, with
// nothing older from memory.
TEST(ByteBuffer, ShiftedIntoAStoreTheReaderGetsEveryByteInOrderOrTheOldestKept) {
  struct Case {
    const char* name;
    std::size_t written;  // after the 10 bytes memory held
    std::uint8_t firstRead;
  } cases[] = {{"within the store", 20, 0}, {"overtaken", 60, 70 - 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteBuffer buffer(16);
    auto held = Range(0, 10);
    ASSERT_TRUE(buffer.Write(held.data(), held.size()));
    auto store = Store(32);
    buffer.ShiftInto(store.get());
    auto later = Range(10, static_cast<std::uint8_t>(10 + c.written));
    auto writer = std::async(std::launch::async, [&] {
      for (std::size_t at = 0; at < later.size(); at += 5) {
        if (!buffer.Write(later.data() + at, 5)) return false;
      }
      return true;
    });
    ASSERT_EQ(writer.wait_for(2s), std::future_status::ready) << "the writer waited";
    EXPECT_TRUE(writer.get());
    auto expected = Range(c.firstRead, static_cast<std::uint8_t>(10 + c.written));
    EXPECT_EQ(buffer.Fill(), expected.size());
    EXPECT_EQ(ReadAll(buffer), expected);
    EXPECT_EQ(buffer.Written(), static_cast<std::int64_t>(10 + c.written));
  }
}

// A live stream's buffer is full most of the time, so the pause usually finds the writer
// waiting for room the stalled reader will never free.
TEST(ByteBuffer, AWriterWaitingOnAFullBufferGoesOnIntoTheStoreWhenTheShiftBegins) {
  ByteBuffer buffer(16);
  auto full = Range(0, 16);
  ASSERT_TRUE(buffer.Write(full.data(), full.size()));
  auto later = Range(16, 24);
  auto writer = std::async(std::launch::async, [&] { return buffer.Write(later.data(), 8); });
  ASSERT_EQ(writer.wait_for(50ms), std::future_status::timeout);
  auto store = Store(32);
  buffer.ShiftInto(store.get());
  ASSERT_EQ(writer.wait_for(2s), std::future_status::ready) << "the writer still waits";
  EXPECT_TRUE(writer.get());
  EXPECT_EQ(ReadAll(buffer), Range(0, 24));
}

// A server faster than real time: paused, the store takes what the pause needs at the stream's
// rate; live again (or resumed), the writer waits for the reader as a live one does.
TEST(ByteBuffer, ABoundStoreTakesOnlyWhatThePauseNeedsAndThenWhatTheReaderTakes) {
  ByteBuffer buffer(16);
  auto store = Store(100000);
  buffer.ShiftInto(store.get());
  buffer.BoundStore(10, 200);
  std::atomic<bool> stop{false};
  auto fast = Range(0, 250);
  auto writer = std::async(std::launch::async, [&] {
    while (!stop) {
      if (!buffer.Write(fast.data(), 5)) return;
    }
  });
  std::this_thread::sleep_for(500ms);
  // 10 bytes and 200 a second: about 110 after half a second, never the thousands it could.
  EXPECT_GE(buffer.Written(), 60);
  EXPECT_LE(buffer.Written(), 160);
  buffer.BoundStore(16);
  std::uint8_t out[64];
  std::size_t fill = buffer.Fill();
  while (fill > 8) fill -= buffer.Read(out, std::min<std::size_t>(sizeof out, fill - 8));
  std::this_thread::sleep_for(100ms);
  EXPECT_LE(buffer.Fill(), 16u + 5u);
  const std::int64_t written = buffer.Written();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(buffer.Written(), written) << "the writer ran ahead of the reader";
  ASSERT_EQ(buffer.Read(out, 10), 10u);
  for (int i = 0; i < 200 && buffer.Written() == written; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_GT(buffer.Written(), written) << "the writer did not go on after a read";
  stop = true;
  buffer.Cancel();
  writer.get();
}

TEST(ByteBuffer, AJumpToLiveKeepsTheNewestBytesForADecoderThatOpensAgain) {
  ByteBuffer buffer(16);
  auto held = Range(0, 10);
  ASSERT_TRUE(buffer.Write(held.data(), held.size()));
  auto store = Store(64);
  buffer.ShiftInto(store.get());
  auto later = Range(10, 40);
  ASSERT_TRUE(buffer.Write(later.data(), later.size()));
  std::uint8_t out[4];
  ASSERT_EQ(buffer.Read(out, 4), 4u);
  buffer.JumpToLive(6);
  // The old decoder gets nothing more; the new one the six newest bytes.
  EXPECT_EQ(buffer.Read(out, 4), 0u);
  EXPECT_TRUE(buffer.TakeJump());
  EXPECT_FALSE(buffer.TakeJump());
  EXPECT_EQ(ReadAll(buffer), Range(34, 40));
}

// A store that cannot be written any more (a full disk, here the file-size limit) ends the
// time shift: the writer goes on into memory and the reader jumps to those live bytes.
TEST(ByteBuffer, AStoreThatFailsEndsTheTimeShiftOnLiveBytes) {
  ByteBuffer buffer(64);
  auto store = Store(1000);
  buffer.ShiftInto(store.get());
  auto first = Range(0, 30);
  ASSERT_TRUE(buffer.Write(first.data(), first.size()));
  auto* oldSignal = ::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 40;
  ::setrlimit(RLIMIT_FSIZE, &small);
  auto second = Range(30, 60);
  bool written = buffer.Write(second.data(), second.size());
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldSignal);
  EXPECT_TRUE(written);
  std::uint8_t out[4];
  EXPECT_EQ(buffer.Read(out, 4), 0u);
  EXPECT_TRUE(buffer.TakeJump());
  EXPECT_EQ(ReadAll(buffer), second);
}

}  // namespace
}  // namespace mv::engine

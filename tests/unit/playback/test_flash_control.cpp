/*
 * Drives EngineFlashControl with a fake audio library. It plays the file named in the flash vars,
 * but only for the one player movie and only with autostart on. The fixture sets vars and movie,
 * calls Play and waits for the start handler, since the result of a start arrives later. The tests
 * then look at IsPlaying and at the calls and handles the fake recorded.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "fakes/fake_audio_library.h"
#include "playback/flash_control_engine.h"

namespace mv {
namespace {

constexpr char kPlayer[] = "http://radio.test/rtmpplayer.swf";
constexpr char kStream[] = "rtmp://127.0.0.1/live/test";

TEST(FlashVars, FileAndAutostart) {
  struct Case {
    std::string vars;
    std::string file;
    bool autostart;
  } cases[] = {
      {"file=rtmp://h/app/s&autostart=true", "rtmp://h/app/s", true},
      // The address is handed over unencoded and may hold "&" and "=" itself.
      {"file=rtmp://h/app?a=1&b=2&autostart=true", "rtmp://h/app?a=1&b=2", true},
      {"file=rtmp://h/app/s&autostart=false", "rtmp://h/app/s", false},
      {"file=rtmp://h/app/s", "rtmp://h/app/s", false},
      {"autostart=true", "", false},
      {"", "", false},
  };
  // The file value runs up to "&autostart=" and not to the first "&", so "a=1&b=2" stays part of
  // the address.
  for (const Case& c : cases) {
    EXPECT_EQ(FlashVarsFile(c.vars), c.file) << c.vars;
    EXPECT_EQ(FlashVarsAutostart(c.vars), c.autostart) << c.vars;
  }
  EXPECT_EQ(RtmpPlayerAddress("radio.test"), kPlayer);
}

class EngineFlash : public ::testing::Test {
 protected:
  EngineFlash() {
    auto audio = std::make_unique<FakeAudioLibrary>();
    // The control takes ownership of the library, so the plain pointer is fetched before the move.
    // It is valid only as long as m_flash lives.
    m_audio = audio.get();
    FakeStreamScript stream;
    stream.handle = 7;
    m_audio->ScriptStream(kStream, stream);
    m_flash = std::make_unique<EngineFlashControl>(std::move(audio), kPlayer, 0);
  }

  // Loads and plays a movie and waits until the start is over.
  void Load(const std::string& movie, const std::string& vars) {
    m_flash->SetFlashVars(vars);
    m_flash->SetMovie(movie);
    Play();
  }

  // The handler must be set before Play, or a quick start could finish unheard and the wait would
  // never end. It is told of failed starts too. It refers to the local promise, so it is removed
  // before this method returns.
  void Play() {
    std::promise<bool> told;
    m_flash->SetStartHandler([&](bool playing) { told.set_value(playing); });
    m_flash->Play();
    told.get_future().wait();
    m_flash->SetStartHandler(nullptr);
  }

  FakeAudioLibrary* m_audio = nullptr;
  std::unique_ptr<EngineFlashControl> m_flash;
};

TEST_F(EngineFlash, OnlyThePlayerMovieWithAFileToStartPlays) {
  struct Case {
    std::string movie;
    std::string vars;
    bool plays;
  } cases[] = {
      {kPlayer, std::string("file=") + kStream + "&autostart=true", true},
      {"http://radio.test/own.swf", std::string("file=") + kStream + "&autostart=true", false},
      {kPlayer, std::string("file=") + kStream, false},
      {kPlayer, "file=rtmp://127.0.0.1/live/none&autostart=true", false},
      {kPlayer, "", false},
  };
  for (const Case& c : cases) {
    Load(c.movie, c.vars);
    EXPECT_EQ(m_flash->IsPlaying(), c.plays) << c.movie << " " << c.vars;
    EXPECT_EQ(m_flash->Movie(), c.movie);
    EXPECT_EQ(m_flash->FlashVars(), c.vars);
    // Stops the stream so that the next row cannot pass or fail because of this one.
    m_flash->Stop();
  }
}

TEST_F(EngineFlash, StopMovieOrStopEndsThePlayback) {
  const std::string vars = std::string("file=") + kStream + "&autostart=true";
  Load(kPlayer, vars);
  ASSERT_TRUE(m_flash->IsPlaying());
  m_flash->SetMovie(kStopMovie);
  EXPECT_FALSE(m_flash->IsPlaying());
  // 7 is the handle scripted in the fixture. The stream itself must be gone, not just reported as
  // stopped.
  EXPECT_FALSE(m_audio->IsAlive(7));

  Load(kPlayer, vars);
  ASSERT_TRUE(m_flash->IsPlaying());
  m_flash->Stop();
  EXPECT_FALSE(m_flash->IsPlaying());
  EXPECT_FALSE(m_audio->IsAlive(7));
}

TEST_F(EngineFlash, PlayingAgainKeepsTheOneStream) {
  Load(kPlayer, std::string("file=") + kStream + "&autostart=true");
  Play();
  m_flash->SetMovie(kStopMovie);
  Load(kPlayer, std::string("file=") + kStream + "&autostart=true");
  int creations = 0;
  int outputs = 0;
  for (const std::string& call : m_audio->Calls()) {
    creations += call.starts_with("StreamCreateURL") ? 1 : 0;
    outputs += call.starts_with("Init 0 ") ? 1 : 0;
  }
  // The first Load creates a stream, the second Play adds none, and the Load after the stop movie
  // creates another: 2 in all.
  EXPECT_EQ(creations, 2);
  // The output opens with the first movie that plays, once.
  EXPECT_EQ(outputs, 1);
  EXPECT_TRUE(m_flash->IsPlaying());
}

TEST_F(EngineFlash, OutputThatCannotOpenNeverPlays) {
  // Must come before Load, because the output is opened by the first movie that plays.
  m_audio->SetInitResult(false);
  Load(kPlayer, std::string("file=") + kStream + "&autostart=true");
  EXPECT_FALSE(m_flash->IsPlaying());
}

}  // namespace
}  // namespace mv

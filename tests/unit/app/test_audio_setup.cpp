/*
 * Checks the start-up of the audio library against a fake that logs its calls as text and keeps
 * the values given to each option. One test covers a set-up that succeeds, the other the two
 * results that end it early.
 */
#include <gtest/gtest.h>

#include "app/audio_setup.h"
#include "fakes/fake_audio_library.h"

namespace mv {
namespace {

TEST(AudioSetup, OrderOfTheSetUp) {
  FakeAudioLibrary audio;
  EXPECT_EQ(SetUpAudioLibrary(audio, -1, nullptr), AudioSetupResult::kReady);
  std::vector<std::string> calls = audio.Calls();
  ASSERT_GE(calls.size(), 4u);
  // rfind with position 0 matches only at the start of the text, so whatever follows the prefix is
  // left open.
  EXPECT_EQ(calls[0].rfind("GetVersion", 0), 0u);
  EXPECT_EQ(calls[1].rfind("Init -1 44100 0", 0), 0u) << calls[1];
  EXPECT_EQ(calls[2].rfind("PluginLoad basswma 1", 0), 0u) << calls[2];
  EXPECT_EQ(calls[3].rfind("PluginLoad bass_aac.dll 1", 0), 0u) << calls[3];
  // A list of one value also proves that the option was set exactly once.
  EXPECT_EQ(audio.Config(BASS_CONFIG_NET_PLAYLIST), std::vector<std::uint32_t>{1});
  EXPECT_EQ(audio.Config(BASS_CONFIG_BUFFER), std::vector<std::uint32_t>{500});
  EXPECT_EQ(audio.Config(BASS_CONFIG_NET_BUFFER), std::vector<std::uint32_t>{4000});
  EXPECT_EQ(audio.Config(BASS_CONFIG_NET_PREBUF), std::vector<std::uint32_t>{100});
  EXPECT_EQ(audio.Config(BASS_CONFIG_NET_TIMEOUT), std::vector<std::uint32_t>{20000});
  EXPECT_EQ(audio.Config(BASS_CONFIG_UPDATETHREADS), std::vector<std::uint32_t>{4});
}

TEST(AudioSetup, TheTwoFatalFailures) {
  FakeAudioLibrary wrongVersion;
  wrongVersion.SetVersion(0x02030000);
  EXPECT_EQ(SetUpAudioLibrary(wrongVersion, -1, nullptr), AudioSetupResult::kWrongVersion);
  // A wrong version ends the set-up after one call, before Init.
  EXPECT_EQ(wrongVersion.Calls().size(), 1u);

  FakeAudioLibrary noDevice;
  noDevice.SetInitResult(false);
  EXPECT_EQ(SetUpAudioLibrary(noDevice, -1, nullptr), AudioSetupResult::kNoDevice);
  // The buffer option is set only once Init has succeeded.
  EXPECT_TRUE(noDevice.Config(BASS_CONFIG_BUFFER).empty());

  EXPECT_EQ(AudioErrorText("Cant initialize device", 23),
            "Cant initialize device\r\n(error code: 23)");
}

}  // namespace
}  // namespace mv

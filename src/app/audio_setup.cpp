/*
 * Checks the audio library's version, opens the device and applies the playback settings, stopping
 * at the first of the two checks that fails.
 */
#include "app/audio_setup.h"

namespace mv {

AudioSetupResult SetUpAudioLibrary(AudioLibrary& audio, int device, void* owner) {
  // The high word holds the main version, so 0x02041100 passes as 0x0204 whatever its low word.
  if ((audio.GetVersion() >> 16) != 0x0204) {
    return AudioSetupResult::kWrongVersion;
  }
  if (!audio.Init(device, 44100, 0, owner)) {
    return AudioSetupResult::kNoDevice;
  }
  audio.PluginLoad("basswma", 1);
  audio.PluginLoad("bass_aac.dll", 1);
  audio.SetConfig(BASS_CONFIG_NET_PLAYLIST, 1);
  audio.SetConfig(BASS_CONFIG_BUFFER, 500);
  audio.SetConfig(BASS_CONFIG_NET_BUFFER, 4000);
  audio.SetConfig(BASS_CONFIG_NET_PREBUF, 100);
  audio.SetConfig(BASS_CONFIG_NET_TIMEOUT, 20000);
  audio.SetConfig(BASS_CONFIG_UPDATETHREADS, 4);
  return AudioSetupResult::kReady;
}

std::string AudioErrorText(const std::string& text, int errorCode) {
  return text + "\r\n(error code: " + std::to_string(errorCode) + ")";
}

}  // namespace mv

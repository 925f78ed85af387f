#pragma once

#include <string>

#include "playback/audio_library.h"

namespace mv {

enum class AudioSetupResult {
  kReady,
  kWrongVersion,  // the library is not version 2.4: the program cannot run
  kNoDevice,      // the output device cannot be opened: the program cannot run
};

inline constexpr char kWrongAudioVersionText[] = "BASS.DLL kütüphanesi bulunamadı..";
inline constexpr char kNoAudioDeviceText[] = "Cant initialize device";

// Brings the audio library up in its fixed order: the version check, the output device at
// 44100 Hz with `owner` as its window, the WMA and AAC add-ons and the network and buffer
// settings. The add-ons and settings are best effort; only the first two steps can fail.
AudioSetupResult SetUpAudioLibrary(AudioLibrary& audio, int device, void* owner);

// The text of an audio error box: the message, a line break and the library's last error code.
std::string AudioErrorText(const std::string& text, int errorCode);

}  // namespace mv

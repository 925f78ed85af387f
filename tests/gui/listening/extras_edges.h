/*
 * Bundles the fakes and the temporary folder that a ListeningExtras needs, so that tests can build
 * one without real audio, dialogs or network. ExtrasSetup hands them over together with a factory
 * for HLS recordings. The factory keeps this object's address, so the object must outlive the
 * extras built from it.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "fakes/fake_audio_library.h"
#include "fakes/fake_hls_recording.h"
#include "fakes/fake_song_notifier.h"
#include "fakes/fake_tick_clock.h"
#include "fakes/fake_window_edges.h"
#include "temp_folder.h"
#include "window/listening_extras.h"

namespace mv::testing {

// The faked outside of the listening extras, in a temporary folder.
struct ExtrasEdges {
  ListeningExtras::Setup ExtrasSetup(const std::string& historyPath,
                                     const std::filesystem::path& recordings,
                                     std::function<std::int64_t()> wallClock = {}) {
    return {m_clock,
            m_texts,
            m_messages,
            m_notifier,
            historyPath,
            recordings,
            nullptr,
            std::move(wallClock),
            [this](RecordingEndHandler onEnd) -> std::unique_ptr<HlsRecording> {
              auto fake = std::make_unique<FakeHlsRecording>(std::move(onEnd));
              // The caller owns the fake; this pointer only lets a test look at it and drive it,
              // and is valid as long as that owner keeps the recording.
              m_hls = fake.get();
              return fake;
            }};
  }

  TempFolder m_folder;
  FakeAudioLibrary m_audio;
  FakeTickClock m_clock;
  LanguageTexts m_texts;
  FakeMessageBoxes m_messages;
  FakeSongNotifier m_notifier;
  FakeHlsRecording* m_hls = nullptr;  // the one the extras made last
};

}  // namespace mv::testing

#include "playback/flash_control_engine.h"

#include <chrono>
#include <thread>
#include <utility>

#include "playback/engine/audio_engine.h"

namespace mv {

namespace {

// An RTMP server that does not answer fails the start after this long. The start waits on the
// window's thread, so it is kept far shorter than a stream station's time-out.
constexpr std::uint32_t kRtmpTimeoutMs = 5000;
constexpr std::uint32_t kNetBufferMs = 2000;
// How long a stream that has connected may take to be heard before the start counts as failed.
constexpr auto kFirstSoundWait = std::chrono::milliseconds(3000);
constexpr auto kPollInterval = std::chrono::milliseconds(20);

}  // namespace

EngineFlashControl::EngineFlashControl(std::unique_ptr<AudioLibrary> audio,
                                       std::string playerAddress, int device)
    : m_audio(std::move(audio)), m_playerAddress(std::move(playerAddress)), m_device(device) {}

EngineFlashControl::~EngineFlashControl() {
  Stop();
  m_audio->Free();
}

void EngineFlashControl::SetMovie(const std::string& address) {
  Stop();
  m_movie = address;
}

void EngineFlashControl::Play() {
  if (IsPlaying() || m_movie != m_playerAddress || !FlashVarsAutostart(m_vars)) {
    return;
  }
  std::string file = FlashVarsFile(m_vars);
  if (file.empty() || !SetUpOutput()) {
    return;
  }
  Stop();
  m_stream =
      m_audio->StreamCreateURL(file, 0, BASS_STREAM_BLOCK | BASS_STREAM_AUTOFREE, {}, nullptr);
  if (m_stream == 0 || !m_audio->ChannelPlay(m_stream, false)) {
    Stop();
    return;
  }
  // The player reports playing once the sound is heard, as the caller asks right after.
  auto deadline = std::chrono::steady_clock::now() + kFirstSoundWait;
  while (m_audio->ChannelIsActive(m_stream) == BASS_ACTIVE_STALLED &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPollInterval);
  }
  if (m_audio->ChannelIsActive(m_stream) != BASS_ACTIVE_PLAYING) {
    Stop();
  }
}

bool EngineFlashControl::SetUpOutput() {
  // The output opens with the first movie: most runs never play one.
  if (!m_outputReady && m_audio->Init(m_device, 44100, 0, nullptr)) {
    m_audio->SetConfig(BASS_CONFIG_NET_TIMEOUT, kRtmpTimeoutMs);
    m_audio->SetConfig(BASS_CONFIG_NET_BUFFER, kNetBufferMs);
    m_outputReady = true;
  }
  return m_outputReady;
}

void EngineFlashControl::Stop() {
  if (m_stream == 0) {
    return;
  }
  m_audio->ChannelStop(m_stream);
  m_audio->StreamFree(m_stream);
  m_stream = 0;
}

bool EngineFlashControl::IsPlaying() {
  if (m_stream == 0) {
    return false;
  }
  // A short stall of a running stream does not stop the movie.
  std::uint32_t state = m_audio->ChannelIsActive(m_stream);
  return state == BASS_ACTIVE_PLAYING || state == BASS_ACTIVE_STALLED;
}

std::unique_ptr<FlashControl> CreateFlashControl(int device, const std::string& serviceHost) {
  return std::make_unique<EngineFlashControl>(CreateAudioEngine(), RtmpPlayerAddress(serviceHost),
                                              device);
}

}  // namespace mv

#include "playback/flash_control_engine.h"

#include <chrono>
#include <thread>
#include <utility>

#include "playback/engine/audio_engine.h"

namespace mv {

namespace {

// An RTMP server that does not answer fails the start after this long.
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

void EngineFlashControl::Told(bool playing) {
  if (m_startHandler) {
    m_startHandler(playing);
  }
}

void EngineFlashControl::Play() {
  if (IsPlaying()) {
    Told(true);
    return;
  }
  std::string file = FlashVarsFile(m_vars);
  if (m_movie != m_playerAddress || !FlashVarsAutostart(m_vars) || file.empty() || !SetUpOutput()) {
    Told(false);
    return;
  }
  Stop();
  auto start = std::make_shared<Start>();
  m_start = start;
  std::thread([audio = m_audio, start, file, told = m_startHandler] {
    AudioHandle stream =
        audio->StreamCreateURL(file, 0, BASS_STREAM_BLOCK | BASS_STREAM_AUTOFREE, {}, nullptr);
    bool playing = stream != 0 && audio->ChannelPlay(stream, false);
    // The player reports playing once the sound is heard.
    auto deadline = std::chrono::steady_clock::now() + kFirstSoundWait;
    while (playing && !start->cancelled && audio->ChannelIsActive(stream) == BASS_ACTIVE_STALLED &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(kPollInterval);
    }
    playing = playing && audio->ChannelIsActive(stream) == BASS_ACTIVE_PLAYING;
    {
      std::lock_guard lock(start->mutex);
      if (!start->cancelled && playing) {
        start->stream = stream;
      } else if (stream != 0) {
        audio->StreamFree(stream);
      }
    }
    if (!start->cancelled && told) {
      told(playing);
    }
  }).detach();
}

void EngineFlashControl::SetVolume(float volume) {
  m_volume = volume;
  if (m_outputReady) {
    m_audio->SetVolume(volume);
  }
}

bool EngineFlashControl::SetUpOutput() {
  // The output opens with the first movie: most runs never play one.
  if (!m_outputReady && m_audio->Init(m_device, 44100, 0, nullptr)) {
    m_audio->SetConfig(BASS_CONFIG_NET_TIMEOUT, kRtmpTimeoutMs);
    m_audio->SetConfig(BASS_CONFIG_NET_BUFFER, kNetBufferMs);
    m_audio->SetVolume(m_volume);
    m_outputReady = true;
  }
  return m_outputReady;
}

void EngineFlashControl::Stop() {
  if (!m_start) {
    return;
  }
  AudioHandle stream = 0;
  {
    std::lock_guard lock(m_start->mutex);
    m_start->cancelled = true;
    stream = std::exchange(m_start->stream, 0);
  }
  m_start.reset();
  // A start still connecting ends now; its thread frees what it made.
  m_audio->StreamCancelCreate();
  if (stream != 0) {
    m_audio->ChannelStop(stream);
    m_audio->StreamFree(stream);
  }
}

bool EngineFlashControl::IsPlaying() {
  AudioHandle stream = 0;
  if (m_start) {
    std::lock_guard lock(m_start->mutex);
    stream = m_start->stream;
  }
  if (stream == 0) {
    return false;
  }
  // A short stall of a running stream does not stop the movie.
  std::uint32_t state = m_audio->ChannelIsActive(stream);
  return state == BASS_ACTIVE_PLAYING || state == BASS_ACTIVE_STALLED;
}

std::unique_ptr<FlashControl> CreateFlashControl(int device, const std::string& serviceHost) {
  return std::make_unique<EngineFlashControl>(CreateAudioEngine(), RtmpPlayerAddress(serviceHost),
                                              device);
}

}  // namespace mv

/*
 * Implements the handle-based AudioLibrary calls on top of streams, a mixer and one sound output.
 * Init creates the mixer and output; a stream call turns a URL or caller-fed samples into a
 * numbered stream whose voice joins the mixer, and the output pulls mixed frames from there. Later
 * calls look the handle up in a shared Table, act on the stream or its voice, and let SwitchOutput
 * decide whether the device should be open. Free undoes Init, and the creating calls fail until
 * Init has run. The Table is held apart from the engine so that a stream's end callback can check
 * whether it still exists.
 */
#include "playback/engine/audio_engine.h"

#include <curl/curl.h>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "playback/engine/audio_output.h"
#include "playback/engine/mixer.h"
#include "playback/engine/push_stream.h"
#include "playback/engine/spectrum.h"
#include "playback/engine/stream.h"
#include "playback/engine/stream_address.h"

namespace mv {
namespace {

using engine::Stream;

constexpr std::uint32_t kVersion = 0x02040000;
constexpr int kChannels = 2;

// The calling thread's last error, as every call of the library reports it.
thread_local int t_error = BASS_OK;

// Returns false so that a bool method can write `return Fail(code)`; methods with another result
// type call it and then return their own failure value, such as 0 or -1.
bool Fail(int code) {
  t_error = code;
  return false;
}

// Clears the calling thread's error and passes the result through, so a successful return also
// wipes the code of an earlier failure.
template <typename T>
T Ok(T value) {
  t_error = BASS_OK;
  return value;
}

// Where a paused stream's store goes: the user's cache folder, else the temporary one. The
// store's file has no name, so nothing is ever left there.
std::filesystem::path TimeShiftFolder() {
  std::filesystem::path folder;
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  // A relative path is passed over: XDG_CACHE_HOME="cache" with HOME="/home/u" gives
  // /home/u/.cache.
  if (cache != nullptr && cache[0] == '/') {
    folder = cache;
  } else if (home != nullptr && home[0] == '/') {
    folder = std::filesystem::path(home) / ".cache";
  }
  // The error_code overloads keep file system failures from throwing. A cache folder that does not
  // exist is not created; the temporary folder is used instead.
  std::error_code error;
  if (!folder.empty() && std::filesystem::is_directory(folder, error)) {
    return folder;
  }
  return std::filesystem::temp_directory_path(error);
}

// What the decoder threads need to free a stream that ended by itself, after the engine is gone,
// and to close the output once nothing plays.
struct Table {
  // Taken before `mutex`, never while holding it: switching the output waits until its thread
  // has left the render function, which takes only the mixer's own lock.
  std::mutex outputMutex;
  // -- Protected by outputMutex; null until Init and after Free.
  std::unique_ptr<engine::AudioOutput> output;
  // Set by Stop, cleared by Start (BASS_Stop, BASS_Start): the output stays closed meanwhile.
  std::atomic<bool> held{false};
  // -- All the following fields are protected by mutex.
  std::mutex mutex;
  // Streams whose creation succeeded, by handle. Callers copy the shared_ptr out under the lock,
  // so a stream stays alive for them even when another thread removes its entry.
  std::map<AudioHandle, std::shared_ptr<Stream>> streams;
  // Streams still inside Create, which have no reachable handle yet. StreamCancelCreate and Free
  // find them here, and a stream missing from the set after Create tells StreamCreateURL that Free
  // came in between.
  std::set<std::shared_ptr<Stream>> creating;
  // Null until Init and after Free, like the output; code holding `mutex` tests it to learn
  // whether the engine is still running.
  std::shared_ptr<engine::Mixer> mixer;
  // The streams the caller feeds; locked on their own, after `mutex`.
  engine::PushStreams pushes;
};

// The output runs only while a stream plays and output is not held: an idle engine holds no
// sound device and wakes no thread. False when it should run but the device cannot be opened.
bool SwitchOutput(Table& table) {
  // Held over both the decision and the switch, so that two threads cannot act in the wrong order
  // on an outdated answer. `mutex` is released before the output is started or stopped.
  std::lock_guard outputLock(table.outputMutex);
  // Before Init or after Free there is nothing to switch, and that counts as success; an end
  // callback arriving late passes through here harmlessly.
  if (!table.output) {
    return true;
  }
  bool wanted = false;
  {
    std::lock_guard lock(table.mutex);
    // A voice that has ended no longer counts even if it is still marked as playing. With one
    // ended and one playing stream the output stays open; once the second ends too, it closes.
    wanted = !table.held.load() &&
             (std::any_of(table.streams.begin(), table.streams.end(), [](const auto& entry) {
               const auto& voice = entry.second->GetVoice();
               return voice->Playing() && !voice->Ended();
             }) || table.pushes.AnyPlaying());
  }
  if (!wanted) {
    table.output->Stop();
    return true;
  }
  return table.output->Start();
}

// Locks are taken in the order m_mutex, the table's outputMutex, the table's mutex, with steps
// left out where not needed. Taking them the other way round could deadlock against Init or Free,
// which hold all three.
class AudioEngine final : public AudioLibrary {
 public:
  explicit AudioEngine(MixTap tap) : m_tap(std::move(tap)), m_table(std::make_shared<Table>()) {
    // libcurl's global set-up and FFmpeg's log level belong to the process, so they are set once
    // however many engines are created.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] {
      curl_global_init(CURL_GLOBAL_DEFAULT);
      // A radio burst starts inside a frame: FFmpeg's complaints about it are not news.
      av_log_set_level(AV_LOG_FATAL);
    });
  }

  ~AudioEngine() override { Free(); }

  std::uint32_t GetVersion() override { return Ok(kVersion); }

  // Device 0 is the silent clock, while -1 and every positive number open the default output. The
  // output and mixer are put into the table only after Open has succeeded, so a failed Init can be
  // tried again.
  bool Init(int device, std::uint32_t freq, std::uint32_t, void*) override {
    std::lock_guard lock(m_mutex);
    std::lock_guard outputLock(m_table->outputMutex);
    if (m_table->output) {
      return Fail(BASS_ERROR_ALREADY);
    }
    if (device < -1) {
      return Fail(BASS_ERROR_DEVICE);
    }
    m_freq = freq == 0 ? 44100 : static_cast<int>(freq);
    auto mixer = std::make_shared<engine::Mixer>(kChannels);
    mixer->SetTap(m_tap);
    auto output = device == 0 ? engine::MakeNullOutput() : engine::MakeDefaultOutput();
    if (!output->Open(m_freq, kChannels, mixer)) {
      return Fail(BASS_ERROR_DEVICE);
    }
    // Applies a volume that was set before Init, or kept from before a Free.
    output->SetVolume(m_volume);
    m_table->output = std::move(output);
    m_table->held.store(false);
    std::lock_guard tableLock(m_table->mutex);
    m_table->mixer = std::move(mixer);
    return Ok(true);
  }

  AudioHandle PluginLoad(const std::string&, std::uint32_t) override {
    // Every decoder is built in.
    return Ok(AudioHandle{1});
  }

  // Most options only change m_config, which each new stream copies, so existing streams keep
  // their old values. Levelling also reaches existing streams, and the time shift length is read
  // anew at each pause.
  bool SetConfig(std::uint32_t option, std::uint32_t value) override {
    std::lock_guard lock(m_mutex);
    if (option == MV_CONFIG_LEVELLING) {
      SetLevelling(value != 0);
      return Ok(true);
    }
    if (option == MV_CONFIG_LEVEL_GAIN) {
      // The unsigned value carries a signed number of hundredths of a decibel: 0xFFFFFED4 is -300,
      // thus -3.0 dB before the clamp.
      m_config.levelGainDb = std::clamp(static_cast<std::int32_t>(value) / 100.0,
                                        engine::Leveller::kMinGainDb, engine::Leveller::kMaxGainDb);
      return Ok(true);
    }
    // Capped while still unsigned, since a huge value would turn negative as an int and be clamped
    // to the wrong end. 0xFFFFFFFF becomes 3600000, and as a buffer length then 5000.
    int v = static_cast<int>(std::min<std::uint32_t>(value, 3600000));
    switch (option) {
      case BASS_CONFIG_BUFFER: m_config.bufferMs = std::clamp(v, 10, 5000); break;
      case BASS_CONFIG_NET_BUFFER: m_config.netBufferMs = std::clamp(v, 500, 30000); break;
      case BASS_CONFIG_NET_PREBUF: m_config.prebufPercent = std::clamp(v, 0, 100); break;
      case BASS_CONFIG_NET_TIMEOUT: m_config.timeoutMs = std::max(v, 100); break;
      case BASS_CONFIG_NET_PLAYLIST: m_config.playlists = value != 0; break;
      case MV_CONFIG_NET_RECONNECT: m_config.reconnectMs = v; break;
      case MV_CONFIG_TIMESHIFT: m_timeShiftMinutes = std::clamp(v, 1, 24 * 60); break;
      case BASS_CONFIG_UPDATETHREADS: break;  // decoding runs on each stream's own thread
      default: return Fail(BASS_ERROR_ILLTYPE);
    }
    return Ok(true);
  }

  // Works in three steps: register the stream as being created, run Create with no lock held, then
  // publish it under its handle or give it up. Returns 0 on failure, with the reason in the
  // thread's error.
  AudioHandle StreamCreateURL(const std::string& url, std::uint32_t, std::uint32_t flags,
                              DownloadProc proc, void* user) override {
    std::shared_ptr<Stream> stream;
    if (!Initialised()) {
      Fail(BASS_ERROR_INIT);
      return 0;
    }
    {
      std::lock_guard lock(m_mutex);
      if (engine::ClassifyAddress(url) == engine::AddressKind::Refused) {
        Fail(BASS_ERROR_ILLPARAM);
        return 0;
      }
      engine::StreamConfig config = m_config;
      config.outFreq = m_freq;
      config.outChannels = kChannels;
      // The handle is used up even if creation fails, so a later stream gets a new number.
      stream = std::make_shared<Stream>(++m_lastHandle, url, flags, config, std::move(proc), user,
                                        m_threads);
      // Still under m_mutex, so that no switch of levelling falls between the copy and this.
      std::lock_guard tableLock(m_table->mutex);
      m_table->creating.insert(stream);
    }
    // No lock is held here, so other calls go on meanwhile and StreamCancelCreate or Free can take
    // the table's lock to stop this very stream.
    int error = stream->Create();
    std::lock_guard lock(m_table->mutex);
    // Nothing erased means that Free emptied the set during Create. The stream must not be
    // published then, and the caller gets BASS_ERROR_INIT whatever Create returned.
    bool freed = m_table->creating.erase(stream) == 0;
    if (error != 0 || freed || !m_table->mixer) {
      stream->Stop();
      Fail(freed || !m_table->mixer ? BASS_ERROR_INIT : error);
      return 0;
    }
    AudioHandle handle = stream->Handle();
    // The table owns the stream and the stream owns this callback, so a strong pointer would form
    // a cycle and keep both alive.
    std::weak_ptr<Table> table = m_table;
    bool autoFree = (flags & BASS_STREAM_AUTOFREE) != 0;
    stream->SetOnEnded([table, handle, autoFree] {
      if (auto t = table.lock()) {
        if (autoFree) {
          Remove(*t, handle);
        } else {
          SwitchOutput(*t);
        }
      }
    });
    m_table->streams[handle] = stream;
    m_table->mixer->Add(stream->GetVoice());
    return Ok(handle);
  }

  // The format must equal the engine's exactly: 48000 Hz is refused after an Init at 44100. The
  // voice joins the mixer at the first play, in PlayPush, not here.
  AudioHandle StreamCreatePush(std::uint32_t freq, std::uint32_t chans, std::uint32_t) override {
    if (!Initialised()) {
      Fail(BASS_ERROR_INIT);
      return 0;
    }
    std::lock_guard lock(m_mutex);
    if (freq != static_cast<std::uint32_t>(m_freq) || chans != kChannels) {
      Fail(BASS_ERROR_FORMAT);
      return 0;
    }
    // Both kinds of stream draw on one counter, so a handle found among the pushed streams cannot
    // also mean a URL stream.
    AudioHandle handle = ++m_lastHandle;
    m_table->pushes.Add(handle, std::make_shared<engine::PushStream>(m_freq, kChannels));
    return Ok(handle);
  }

  std::int64_t StreamPutData(AudioHandle handle, const void* buffer,
                             std::uint32_t length) override {
    auto push = m_table->pushes.Find(handle);
    std::int64_t queued = 0;
    int error = push ? push->Put(buffer, length, queued) : BASS_ERROR_HANDLE;
    if (error != BASS_OK) {
      Fail(error);
      return -1;
    }
    return Ok(queued);
  }

  // Only tells the streams to stop. They stay in `creating` until the StreamCreateURL call that
  // waits on each one takes it out.
  void StreamCancelCreate() override {
    std::lock_guard lock(m_table->mutex);
    for (const auto& stream : m_table->creating) {
      stream->Stop();
    }
    Ok(0);
  }

  std::int64_t StreamGetFilePosition(AudioHandle handle, std::uint32_t mode) override {
    auto stream = Find(handle);
    if (!stream) {
      return -1;
    }
    std::int64_t position = stream->FilePosition(mode);
    // A negative position means there is none to give; the mode decides whether that is reported
    // as unavailable or as an unsupported type.
    if (position < 0) {
      Fail(mode == MV_FILEPOS_BEHIND_LIVE ? BASS_ERROR_NOTAVAIL : BASS_ERROR_ILLTYPE);
      return -1;
    }
    return Ok(position);
  }

  std::optional<std::vector<std::string>> ChannelGetTags(AudioHandle handle,
                                                         std::uint32_t tags) override {
    auto stream = Find(handle);
    if (!stream) {
      return std::nullopt;
    }
    auto lines = stream->Tags(tags);
    if (!lines) {
      Fail(BASS_ERROR_NOTAVAIL);
      return std::nullopt;
    }
    return Ok(std::move(lines));
  }

  bool ChannelGetInfo(AudioHandle handle, ChannelInfo& info) override {
    auto stream = Find(handle);
    if (!stream) {
      return false;
    }
    info = stream->Info();
    return Ok(true);
  }

  std::int64_t ChannelSeconds2Bytes(AudioHandle handle, double seconds) override {
    auto stream = Find(handle);
    if (!stream) {
      return -1;
    }
    ChannelInfo info = stream->Info();
    // Rounded down to whole frames before the size is applied, so the result falls on a frame
    // boundary. At 44100 Hz stereo, 0.0001 s is 4.41 frames, giving 4 frames of two 2-byte
    // samples, or 16 bytes.
    auto frames = static_cast<std::int64_t>(std::floor(seconds * info.freq));
    return Ok(frames * static_cast<std::int64_t>(info.chans) * 2);
  }

  bool ChannelGetAttribute(AudioHandle handle, std::uint32_t attrib, float& value) override {
    auto stream = Find(handle);
    if (!stream) {
      return false;
    }
    if (attrib == MV_ATTRIB_LEVEL_GAIN) {
      value = static_cast<float>(stream->LevelGainDb());
      return Ok(true);
    }
    if (attrib != BASS_ATTRIB_BITRATE) {
      return Fail(BASS_ERROR_ILLTYPE);
    }
    std::int64_t bitRate = stream->BitRate();
    if (bitRate <= 0) {
      return Fail(BASS_ERROR_NOTAVAIL);
    }
    // Scaled down by 1000: a bit rate of 128000 is returned as 128.0.
    value = static_cast<float>(bitRate) / 1000.0f;
    return Ok(true);
  }

  AudioHandle ChannelSetSync(AudioHandle handle, std::uint32_t type, std::uint64_t,
                             SyncProc proc, void* user) override {
    auto stream = Find(handle);
    if (!stream) {
      return 0;
    }
    if (!proc) {
      Fail(BASS_ERROR_ILLPARAM);
      return 0;
    }
    // Unsupported types are turned away before anything is registered, so a caller is not left
    // waiting for a notification that was silently accepted.
    switch (type) {
      case BASS_SYNC_META:
      case BASS_SYNC_OGG_CHANGE:
      case BASS_SYNC_WMA_CHANGE:
      case BASS_SYNC_WMA_META:
      case MV_SYNC_RECONNECTING:
      case MV_SYNC_RECONNECTED:
      case MV_SYNC_GAVE_UP: break;
      default: Fail(BASS_ERROR_ILLTYPE); return 0;
    }
    AudioHandle sync = stream->Syncs().Add(type, std::move(proc), user);
    if (sync == 0) {
      Fail(BASS_ERROR_HANDLE);
      return 0;
    }
    return Ok(sync);
  }

  // Starts a stream or continues one after ChannelPause; the restart flag is ignored, and an ended
  // stream cannot be played again. While output is held by Stop this still succeeds: the voice is
  // marked as playing and the device opens at Start.
  bool ChannelPlay(AudioHandle handle, bool) override {
    if (auto push = m_table->pushes.Find(handle)) return PlayPush(*push);
    auto stream = Find(handle);
    if (!stream) {
      return false;
    }
    if (stream->GetVoice()->Ended()) {
      return Fail(BASS_ERROR_NOTAVAIL);
    }
    stream->Resume();
    stream->GetVoice()->SetPlaying(true);
    if (!SwitchOutput(*m_table)) {
      // Taken back on failure, or the next SwitchOutput would count this voice and try the device
      // again for it.
      stream->GetVoice()->SetPlaying(false);
      return Fail(BASS_ERROR_DEVICE);
    }
    return Ok(true);
  }

  // Works for URL streams only, as Find does not know the handles of pushed ones.
  bool ChannelPause(AudioHandle handle) override {
    auto stream = Find(handle);
    if (!stream) {
      return false;
    }
    // Asked before the voice's state, so that a second pause reports "already" instead of "not
    // playing".
    if (stream->Paused()) {
      return Fail(BASS_ERROR_ALREADY);
    }
    const auto& voice = stream->GetVoice();
    if (!voice->Playing() || voice->Ended()) {
      return Fail(BASS_ERROR_NOPLAY);
    }
    int minutes = 0;
    {
      // Copied out so that m_mutex is free again while Pause runs.
      std::lock_guard lock(m_mutex);
      minutes = m_timeShiftMinutes;
    }
    if (int error = stream->Pause(minutes, TimeShiftFolder()); error != 0) {
      return Fail(error);
    }
    // Nothing else playing: the device closes while paused.
    SwitchOutput(*m_table);
    return Ok(true);
  }

  bool ChannelSetPosition(AudioHandle handle, std::uint64_t, std::uint32_t mode) override {
    auto stream = Find(handle);
    if (!stream) {
      return false;
    }
    if (mode != MV_POS_LIVE) {
      return Fail(BASS_ERROR_NOTAVAIL);
    }
    // Playing afterwards makes this call also end a pause.
    stream->GoLive();
    return ChannelPlay(handle, false);
  }

  // The order of the tests sets the answer: the stream's own pause comes first, then stopped, then
  // output held by Stop, which shows a playing stream as paused but an idle one as stopped. An
  // unknown handle also yields stopped, told apart by the thread's error code.
  std::uint32_t ChannelIsActive(AudioHandle handle) override {
    if (auto push = m_table->pushes.Find(handle)) return Ok(push->Active(m_table->held.load()));
    auto stream = Find(handle);
    if (!stream) {
      return BASS_ACTIVE_STOPPED;
    }
    const auto& voice = stream->GetVoice();
    t_error = BASS_OK;
    if (stream->Paused()) {
      return BASS_ACTIVE_PAUSED;
    }
    if (!voice->Playing() || voice->Ended()) {
      return BASS_ACTIVE_STOPPED;
    }
    if (m_table->held.load()) {
      return BASS_ACTIVE_PAUSED;
    }
    return voice->Stalled() ? BASS_ACTIVE_STALLED : BASS_ACTIVE_PLAYING;
  }

  bool ChannelStop(AudioHandle handle) override {
    if (auto push = m_table->pushes.Find(handle)) {
      push->GetVoice()->SetPlaying(false);
      SwitchOutput(*m_table);
      return Ok(true);
    }
    auto stream = Find(handle);
    if (!stream) {
      return false;
    }
    // With BASS_STREAM_AUTOFREE, stopping removes the stream and its handle becomes invalid.
    // Otherwise only its voice is silenced, and the stream stays in the table for another
    // ChannelPlay.
    if (stream->Flags() & BASS_STREAM_AUTOFREE) {
      Remove(*m_table, handle);
    } else {
      stream->GetVoice()->SetPlaying(false);
      SwitchOutput(*m_table);
    }
    return Ok(true);
  }

  bool MusicFree(AudioHandle) override {
    // No module music is ever loaded.
    return Fail(BASS_ERROR_HANDLE);
  }

  bool StreamFree(AudioHandle handle) override {
    if (!RemovePush(*m_table, handle) && !Remove(*m_table, handle)) {
      return Fail(BASS_ERROR_HANDLE);
    }
    return Ok(true);
  }

  bool Stop() override {
    if (!Initialised()) {
      return Fail(BASS_ERROR_INIT);
    }
    // The voices keep their playing marks; SwitchOutput closes the device because of the flag
    // alone, so Start brings back the same streams.
    m_table->held.store(true);
    SwitchOutput(*m_table);
    return Ok(true);
  }

  bool Start() override {
    if (!Initialised()) {
      return Fail(BASS_ERROR_INIT);
    }
    m_table->held.store(false);
    if (!SwitchOutput(*m_table)) {
      // Held again on failure, so that the state matches the closed device and Start can be
      // repeated.
      m_table->held.store(true);
      return Fail(BASS_ERROR_DEVICE);
    }
    return Ok(true);
  }

  // Fills the buffer with the spectrum of what the stream is playing. `length` is only a request
  // code, and BASS_DATA_FFT1024 is the one accepted. Paused, held, stalled and stopped streams all
  // fail with BASS_ERROR_NOPLAY.
  std::int32_t ChannelGetData(AudioHandle handle, std::span<float> buffer,
                              std::uint32_t length) override {
    auto stream = Find(handle);
    if (!stream) {
      return -1;
    }
    if (length != BASS_DATA_FFT1024) {
      Fail(BASS_ERROR_ILLPARAM);
      return -1;
    }
    if (ChannelIsActive(handle) != BASS_ACTIVE_PLAYING) {
      Fail(BASS_ERROR_NOPLAY);
      return -1;
    }
    // A copy of its own keeps the mixer alive if Free resets the table's pointer meanwhile; if
    // that has already happened, no delay is taken into account.
    std::shared_ptr<engine::Mixer> mixer;
    {
      std::lock_guard lock(m_table->mutex);
      mixer = m_table->mixer;
    }
    int freq = 44100;
    {
      std::lock_guard lock(m_mutex);
      freq = m_freq;
    }
    std::array<float, engine::Voice::kHistory> history;
    // What is heard now, not what was mixed last: the Pulse server queues 0.4 s of it.
    stream->GetVoice()->History(history, mixer ? mixer->UnheardFrames(freq) : 0);
    // A shorter buffer gets just the first bins. The result counts bytes, so 100 bins give 400.
    std::size_t n = std::min<std::size_t>(buffer.size(), engine::Spectrum::kBins);
    {
      std::lock_guard lock(m_spectrumMutex);
      m_spectrum.Compute(history, buffer.first(n));
    }
    return Ok(static_cast<std::int32_t>(n * sizeof(float)));
  }

  bool SetVolume(float volume) override {
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // too.
    if (!(volume >= 0.0f && volume <= 1.0f)) {
      return Fail(BASS_ERROR_ILLPARAM);
    }
    std::lock_guard lock(m_mutex);
    m_volume = volume;
    std::lock_guard outputLock(m_table->outputMutex);
    if (m_table->output) {
      m_table->output->SetVolume(volume);
    }
    return Ok(true);
  }

  float GetVolume() override {
    std::lock_guard lock(m_mutex);
    return Ok(m_volume);
  }

  int ErrorGetCode() override { return t_error; }

  // Empties the table under all three locks, then stops and destroys what it took out with none
  // held, since those threads may need the same locks to finish. The table itself remains, so Init
  // may follow. Without a prior Init it still cleans up, but returns false.
  bool Free() override {
    std::unique_ptr<engine::AudioOutput> output;
    std::vector<std::shared_ptr<Stream>> streams;
    bool wasInitialised = false;
    {
      std::lock_guard lock(m_mutex);
      std::lock_guard outputLock(m_table->outputMutex);
      // With the output moved out, any SwitchOutput from here on finds none and does nothing.
      output = std::move(m_table->output);
      wasInitialised = output != nullptr;
      m_table->held.store(false);
      std::lock_guard tableLock(m_table->mutex);
      for (auto& [handle, stream] : m_table->streams) {
        streams.push_back(stream);
      }
      streams.insert(streams.end(), m_table->creating.begin(), m_table->creating.end());
      m_table->streams.clear();
      m_table->creating.clear();
      m_table->pushes.Clear();
      m_table->mixer.reset();
    }
    for (const auto& stream : streams) {
      stream->Stop();
    }
    // The output stops before the streams' threads are waited for.
    output.reset();
    streams.clear();
    // Threads end at once once stopped, but a download callback may still be running: wait
    // a little, never for ever.
    m_threads->WaitIdle(std::chrono::seconds(2));
    return wasInitialised ? Ok(true) : Fail(BASS_ERROR_INIT);
  }

 private:
  // Needs m_mutex; the streams being created take it as well, their configuration being copied.
  void SetLevelling(bool on) {
    // Stored for streams yet to come, then passed to the finished ones and to those still in
    // Create, whose copy of the configuration is already made.
    m_config.levelling = on;
    std::lock_guard lock(m_table->mutex);
    for (const auto& [handle, stream] : m_table->streams) {
      stream->SetLevelling(on);
    }
    for (const auto& stream : m_table->creating) {
      stream->SetLevelling(on);
    }
  }

  // Takes outputMutex, so the caller must hold neither that nor the table's mutex. The answer may
  // be outdated at once, which is why StreamCreateURL and PlayPush test the mixer again under the
  // lock.
  bool Initialised() {
    std::lock_guard lock(m_table->outputMutex);
    return m_table->output != nullptr;
  }

  // Sets the error for an unknown handle itself, so callers just return their failure value. The
  // returned pointer keeps the stream alive after the lock is gone.
  std::shared_ptr<Stream> Find(AudioHandle handle) {
    std::lock_guard lock(m_table->mutex);
    auto it = m_table->streams.find(handle);
    if (it == m_table->streams.end()) {
      t_error = BASS_ERROR_HANDLE;
      return nullptr;
    }
    return it->second;
  }

  bool PlayPush(engine::PushStream& push) {
    const auto& voice = push.GetVoice();
    if (voice->Ended()) {
      return Fail(BASS_ERROR_NOTAVAIL);
    }
    {
      std::lock_guard lock(m_table->mutex);
      if (!m_table->mixer) {
        return Fail(BASS_ERROR_INIT);
      }
      // The mixer gets the voice once, however often the stream is played. Testing the mixer first
      // keeps this first play from being used up when the engine has been freed.
      if (push.TakeFirstPlay()) m_table->mixer->Add(voice);
    }
    voice->SetPlaying(true);
    if (!SwitchOutput(*m_table)) {
      voice->SetPlaying(false);
      return Fail(BASS_ERROR_DEVICE);
    }
    return Ok(true);
  }

  // Returns false without setting an error, so that StreamFree can go on to try the handle as a
  // URL stream.
  static bool RemovePush(Table& table, AudioHandle handle) {
    {
      std::lock_guard lock(table.mutex);
      auto push = table.pushes.Take(handle);
      if (!push) {
        return false;
      }
      if (table.mixer) table.mixer->Remove(push->GetVoice().get());
    }
    SwitchOutput(table);
    return true;
  }

  // Takes a stream out of the table and the mix and stops it; never waits for its threads.
  static bool Remove(Table& table, AudioHandle handle) {
    // Static and working on the table alone, because the end callback has no engine to rely on. If
    // two callers race for one handle, the first takes the entry and the other gets false.
    std::shared_ptr<Stream> stream;
    {
      std::lock_guard lock(table.mutex);
      auto it = table.streams.find(handle);
      if (it == table.streams.end()) {
        return false;
      }
      stream = std::move(it->second);
      table.streams.erase(it);
      if (table.mixer) {
        table.mixer->Remove(stream->GetVoice().get());
      }
    }
    // Done after the lock is released: SwitchOutput takes outputMutex and then `mutex`, so calling
    // it with `mutex` held would deadlock.
    stream->Stop();
    SwitchOutput(table);
    return true;
  }

  const MixTap m_tap;
  const std::shared_ptr<Table> m_table;
  // Handed to every URL stream and waited on by Free; shared ownership lets it outlive the engine
  // if a thread is still running when that wait runs out.
  const std::shared_ptr<engine::ThreadTracker> m_threads =
      std::make_shared<engine::ThreadTracker>();
  // Guards the FFT's work buffers; ChannelGetData only.
  std::mutex m_spectrumMutex;
  engine::Spectrum m_spectrum;
  // -- All the following fields are protected by m_mutex.
  std::mutex m_mutex;
  // The template for new streams: StreamCreateURL copies it and fills in the output rate and
  // channel count.
  engine::StreamConfig m_config;
  int m_freq = 44100;
  float m_volume = 1.0f;
  int m_timeShiftMinutes = 30;
  // Raised before use, so the first handle is 0x10001; 0 is left to mean failure.
  AudioHandle m_lastHandle = 0x10000;
};

}  // namespace

// The engine starts without an output; nothing can be heard or reach `tap` before Init.
std::unique_ptr<AudioLibrary> CreateAudioEngine(MixTap tap) {
  return std::make_unique<AudioEngine>(std::move(tap));
}

}  // namespace mv

/*
 * Stands in for the BASS audio engine with an in-memory map of streams, so tests need no network
 * or sound device. A test scripts a URL first, and opening it turns a copy of that script into a
 * live entry under the script's handle. From then on the engine-side methods answer from that
 * entry, while the test-side methods change it or fire its callbacks. One mutex guards the
 * streams, settings and call log, and it is released before a test's or client's callback runs.
 * Error codes are kept per thread, as BASS keeps them.
 */
#include "fakes/fake_audio_library.h"

#include <algorithm>

namespace mv {

// The script is looked up when the URL is opened, so scripting it again changes later openings and
// leaves streams that are already open as they were.
void FakeAudioLibrary::ScriptStream(const std::string& url, FakeStreamScript script) {
  Locked([&] { m_scripts[url] = std::move(script); });
}

// Changes the open stream's own copy of the script, not the one stored for its URL. An unknown
// handle is ignored and the thread's error code stays untouched, because the lookup does not go
// through Find.
void FakeAudioLibrary::SetTags(AudioHandle handle, std::uint32_t tag,
                               std::vector<std::string> lines) {
  Locked([&] {
    if (auto it = m_streams.find(handle); it != m_streams.end()) {
      it->second.script.tags[tag] = std::move(lines);
    }
  });
}

// After this ChannelGetTags fails with BASS_ERROR_NOTAVAIL. Setting an empty list with SetTags is
// different: that call then succeeds and returns no lines.
void FakeAudioLibrary::RemoveTags(AudioHandle handle, std::uint32_t tag) {
  Locked([&] {
    if (auto it = m_streams.find(handle); it != m_streams.end()) {
      it->second.script.tags.erase(tag);
    }
  });
}

void FakeAudioLibrary::SetActive(AudioHandle handle, std::uint32_t state) {
  Locked([&] {
    if (auto it = m_streams.find(handle); it != m_streams.end()) {
      it->second.active = state;
    }
  });
}

void FakeAudioLibrary::SetFft(AudioHandle handle, std::vector<float> frame) {
  Locked([&] {
    if (auto it = m_streams.find(handle); it != m_streams.end()) {
      it->second.script.fft = std::move(frame);
    }
  });
}

void FakeAudioLibrary::SetLevelGain(AudioHandle handle, float gainDb) {
  std::lock_guard lock(m_mutex);
  if (Stream* stream = Find(handle)) stream->levelGainDb = gainDb;
}

// Moves the play position over pushed data, stopping at what has been pushed: with 1000 bytes
// pushed and 900 played, playing 300 more gives 1000. The clamp keeps the subtraction in
// StreamPutData from wrapping below zero.
void FakeAudioLibrary::PlayPushed(AudioHandle handle, std::size_t bytes) {
  std::lock_guard lock(m_mutex);
  if (Stream* stream = Find(handle)) {
    stream->played = std::min(stream->pushed.size(), stream->played + bytes);
  }
}

// Returns all bytes pushed since the stream was created, including those PlayPushed has already
// consumed.
std::string FakeAudioLibrary::Pushed(AudioHandle handle) const {
  std::lock_guard lock(m_mutex);
  auto it = m_streams.find(handle);
  return it == m_streams.end() ? std::string() : it->second.pushed;
}

bool FakeAudioLibrary::PushEnded(AudioHandle handle) const {
  std::lock_guard lock(m_mutex);
  auto it = m_streams.find(handle);
  return it != m_streams.end() && it->second.pushEnded;
}

AudioHandle FakeAudioLibrary::StreamCreatePush(std::uint32_t freq, std::uint32_t chans,
                                               std::uint32_t flags) {
  std::lock_guard lock(m_mutex);
  Record("StreamCreatePush " + std::to_string(freq) + " " + std::to_string(chans) + " " +
         std::to_string(flags));
  // Push handles come from their own counter, while URL streams take theirs from the script. A
  // scripted handle equal to one of these would replace the push stream in the map.
  AudioHandle handle = m_nextPush++;
  Stream stream;
  stream.script.handle = handle;
  stream.script.info = ChannelInfo{freq, chans, flags, 0};
  m_streams[handle] = std::move(stream);
  SetError(BASS_OK);
  return handle;
}

std::int64_t FakeAudioLibrary::StreamPutData(AudioHandle handle, const void* buffer,
                                             std::uint32_t length) {
  std::lock_guard lock(m_mutex);
  Record("StreamPutData " + std::to_string(handle) + " " + std::to_string(length));
  Stream* stream = Find(handle);
  if (!stream) {
    return -1;
  }
  // The top bit of length is the end flag and the rest is the byte count, so one call can deliver
  // the last bytes and end the stream.
  const std::uint32_t bytes = length & ~BASS_STREAMPROC_END;
  // After the end, more data or a second end is refused. A call with length 0 still passes, so the
  // amount left to play can be asked for while the stream drains.
  if (stream->pushEnded && (bytes != 0 || (length & BASS_STREAMPROC_END))) {
    SetError(BASS_ERROR_ENDED);
    return -1;
  }
  if (bytes != 0) stream->pushed.append(static_cast<const char*>(buffer), bytes);
  if (length & BASS_STREAMPROC_END) stream->pushEnded = true;
  // The result is what is still queued, not what this call added: 1000 bytes pushed in all and 300
  // played give 700.
  return static_cast<std::int64_t>(stream->pushed.size() - stream->played);
}

// Copies the matching syncs under the lock and calls them afterwards, in the order they were set.
// A callback that frees the stream or adds a sync therefore cannot disturb the loop. The data
// argument is 0.
void FakeAudioLibrary::FireSync(AudioHandle handle, std::uint32_t type) {
  std::vector<Sync> syncs;
  Locked([&] {
    if (auto it = m_streams.find(handle); it != m_streams.end()) {
      for (const Sync& sync : it->second.syncs) {
        if (sync.type == type) {
          syncs.push_back(sync);
        }
      }
    }
  });
  // Called without the lock, as the engine does, so a callback may call back in.
  for (const Sync& sync : syncs) {
    sync.proc(sync.id, handle, 0, sync.user);
  }
}

std::vector<std::string> FakeAudioLibrary::Calls() const {
  std::lock_guard lock(m_mutex);
  return m_calls;
}

std::vector<std::uint32_t> FakeAudioLibrary::SyncTypes(AudioHandle handle) const {
  std::lock_guard lock(m_mutex);
  std::vector<std::uint32_t> types;
  if (auto it = m_streams.find(handle); it != m_streams.end()) {
    for (const Sync& sync : it->second.syncs) {
      types.push_back(sync.type);
    }
  }
  return types;
}

// Returns each value set for the option, oldest first, so a test can check the sequence as well as
// the last value.
std::vector<std::uint32_t> FakeAudioLibrary::Config(std::uint32_t option) const {
  std::lock_guard lock(m_mutex);
  auto it = m_config.find(option);
  return it == m_config.end() ? std::vector<std::uint32_t>{} : it->second;
}

bool FakeAudioLibrary::IsAlive(AudioHandle handle) const {
  std::lock_guard lock(m_mutex);
  return m_streams.count(handle) != 0;
}

// Takes no lock itself, so the caller must hold the mutex. Methods that are polled, such as
// ChannelIsActive and ChannelGetData, do not record, which keeps the log to calls that act on the
// engine.
void FakeAudioLibrary::Record(std::string call) { m_calls.push_back(std::move(call)); }

// Keyed by the calling thread, so a failure on a worker does not show in ErrorGetCode on another
// thread. The caller holds the mutex.
void FakeAudioLibrary::SetError(int code) { m_errors[std::this_thread::get_id()] = code; }

// Sets the thread's error code either way: BASS_ERROR_HANDLE for an unknown handle, BASS_OK for a
// known one. Callers that fail for another reason must therefore set their code after this call.
// The mutex must be held, and the pointer is valid only until the stream is erased.
FakeAudioLibrary::Stream* FakeAudioLibrary::Find(AudioHandle handle) {
  auto it = m_streams.find(handle);
  if (it == m_streams.end()) {
    SetError(BASS_ERROR_HANDLE);
    return nullptr;
  }
  SetError(BASS_OK);
  return &it->second;
}

std::uint32_t FakeAudioLibrary::GetVersion() {
  std::lock_guard lock(m_mutex);
  Record("GetVersion");
  return m_version;
}

bool FakeAudioLibrary::Init(int device, std::uint32_t freq, std::uint32_t flags, void*) {
  std::lock_guard lock(m_mutex);
  Record("Init " + std::to_string(device) + " " + std::to_string(freq) + " " +
         std::to_string(flags));
  SetError(m_initOk ? BASS_OK : BASS_ERROR_DEVICE);
  return m_initOk;
}

AudioHandle FakeAudioLibrary::PluginLoad(const std::string& file, std::uint32_t flags) {
  std::lock_guard lock(m_mutex);
  Record("PluginLoad " + file + " " + std::to_string(flags));
  SetError(BASS_OK);
  return 1;
}

bool FakeAudioLibrary::SetConfig(std::uint32_t option, std::uint32_t value) {
  std::lock_guard lock(m_mutex);
  Record("SetConfig " + std::to_string(option) + " " + std::to_string(value));
  m_config[option].push_back(value);
  SetError(BASS_OK);
  return true;
}

// Opens in three steps: copy the script under the lock, run the callbacks without it, then lock
// again to store the stream or report the scripted error. A URL without a script gets a
// default-built one.
AudioHandle FakeAudioLibrary::StreamCreateURL(const std::string& url, std::uint32_t offset,
                                              std::uint32_t flags, DownloadProc proc,
                                              void* user) {
  FakeStreamScript script;
  {
    std::lock_guard lock(m_mutex);
    Record("StreamCreateURL " + url + " " + std::to_string(offset) + " " +
           std::to_string(flags));
    if (auto it = m_scripts.find(url); it != m_scripts.end()) {
      script = it->second;
    }
  }
  // Runs unlocked, so the hook may block or call back into this object. The script was copied
  // before, so a change the hook makes with ScriptStream applies only to the next opening.
  if (script.duringCreate) {
    script.duringCreate();
  }
  // Status lines go out before the stream exists in the map, and only when the opening will
  // succeed.
  if (script.handle != 0 && proc && !script.statusLines.empty()) {
    std::string text;
    for (const std::string& line : script.statusLines) {
      text += line;
      text += '\0';
    }
    // Each line ends in a NUL and one more closes the list, so two lines "A" and "B" become A,
    // NUL, B, NUL, NUL. The length of 0 in the call is how BASS marks status text as opposed to
    // stream data.
    text += '\0';
    proc(text.data(), 0, user);
  }
  std::lock_guard lock(m_mutex);
  if (script.handle == 0) {
    SetError(script.error);
    return 0;
  }
  AudioHandle handle = script.handle;
  // Keeps the flags the client passed, since ChannelStop reads BASS_STREAM_AUTOFREE from them.
  script.info.flags = flags;
  const std::vector<std::uint32_t>& gains = m_config[MV_CONFIG_LEVEL_GAIN];
  // The latest setting, in hundredths of a decibel, becomes the new stream's starting gain. The
  // cast to a signed type comes first because settings are unsigned: -600 is stored as 4294966696
  // and must come back as -6.0 dB. Later settings do not reach streams that are already open.
  float levelGainDb =
      gains.empty() ? 0.0f : static_cast<float>(static_cast<std::int32_t>(gains.back())) / 100.0f;
  // The values follow the order in which Stream declares its members. An open stream with the same
  // handle is replaced, and its syncs go with it.
  m_streams[handle] =
      Stream{std::move(script), 0, false, BASS_ACTIVE_STOPPED, {}, 0, proc, levelGainDb};
  SetError(BASS_OK);
  return handle;
}

std::int64_t FakeAudioLibrary::StreamGetFilePosition(AudioHandle handle, std::uint32_t mode) {
  std::lock_guard lock(m_mutex);
  Stream* stream = Find(handle);
  if (!stream) {
    return -1;
  }
  // The same scripted error that makes ChannelPause fail also marks a stream without a position
  // behind live.
  if (mode == MV_FILEPOS_BEHIND_LIVE) {
    if (stream->script.pauseError == BASS_ERROR_NOTAVAIL) {
      SetError(BASS_ERROR_NOTAVAIL);
      return -1;
    }
    return stream->behindLive;
  }
  auto& steps = stream->script.positions;
  // Asking for the end drives the script forward: the first query reads step 0 and each later one
  // moves on, staying at the last step. With three steps, four queries read 0, 1, 2, 2. Other
  // modes read the current step without moving it, so a client sees matching values when it asks
  // for the end first.
  if (mode == BASS_FILEPOS_END) {
    if (stream->endAsked && stream->step + 1 < steps.size()) {
      ++stream->step;
    }
    stream->endAsked = true;
  }
  // A script needs at least one step here, because at() throws on an empty list.
  const FakeFilePositions& p = steps.at(stream->step);
  switch (mode) {
    case BASS_FILEPOS_END: return p.end;
    case BASS_FILEPOS_DOWNLOAD: return p.download;
    case BASS_FILEPOS_CURRENT: return p.current;
    case BASS_FILEPOS_WMA_BUFFER: return p.wmaBuffer;
    default: SetError(BASS_ERROR_ILLTYPE); return -1;
  }
}

std::optional<std::vector<std::string>> FakeAudioLibrary::ChannelGetTags(AudioHandle handle,
                                                                         std::uint32_t tags) {
  std::lock_guard lock(m_mutex);
  Stream* stream = Find(handle);
  if (!stream) {
    return std::nullopt;
  }
  auto it = stream->script.tags.find(tags);
  if (it == stream->script.tags.end()) {
    SetError(BASS_ERROR_NOTAVAIL);
    return std::nullopt;
  }
  return it->second;
}

bool FakeAudioLibrary::ChannelGetInfo(AudioHandle handle, ChannelInfo& info) {
  std::lock_guard lock(m_mutex);
  Stream* stream = Find(handle);
  if (!stream) {
    return false;
  }
  info = stream->script.info;
  return true;
}

bool FakeAudioLibrary::ChannelGetAttribute(AudioHandle handle, std::uint32_t attrib, float& value) {
  std::lock_guard lock(m_mutex);
  Stream* stream = Find(handle);
  if (!stream) {
    return false;
  }
  if (attrib == MV_ATTRIB_LEVEL_GAIN) {
    value = stream->levelGainDb;
    return true;
  }
  // A script without a bit rate fails as an attribute the stream does not have.
  if (attrib != BASS_ATTRIB_BITRATE || !stream->script.bitRate) {
    SetError(BASS_ERROR_NOTAVAIL);
    return false;
  }
  value = *stream->script.bitRate;
  return true;
}

std::int64_t FakeAudioLibrary::ChannelSeconds2Bytes(AudioHandle handle, double seconds) {
  std::lock_guard lock(m_mutex);
  Stream* stream = Find(handle);
  if (!stream) {
    return -1;
  }
  // The scripted rate is per millisecond: 16 bytes and 0.5 seconds give 8000.
  return static_cast<std::int64_t>(static_cast<double>(stream->script.bytesPerMillisecond) *
                                   seconds * 1000.0);
}

AudioHandle FakeAudioLibrary::ChannelSetSync(AudioHandle handle, std::uint32_t type,
                                             std::uint64_t param, SyncProc proc, void* user) {
  std::lock_guard lock(m_mutex);
  Record("ChannelSetSync " + std::to_string(handle) + " " + std::to_string(type) + " " +
         std::to_string(param));
  Stream* stream = Find(handle);
  if (!stream || !proc) {
    return 0;
  }
  // The counter is raised before use, and 0 is the result for failure. The param is only logged;
  // FireSync picks syncs by type alone.
  AudioHandle id = ++m_nextSync;
  stream->syncs.push_back(Sync{id, type, std::move(proc), user});
  return id;
}

bool FakeAudioLibrary::ChannelPlay(AudioHandle handle, bool restart) {
  std::lock_guard lock(m_mutex);
  Record("ChannelPlay " + std::to_string(handle) + " " + (restart ? "1" : "0"));
  Stream* stream = Find(handle);
  if (!stream) {
    return false;
  }
  stream->active = BASS_ACTIVE_PLAYING;
  return true;
}

std::uint32_t FakeAudioLibrary::ChannelIsActive(AudioHandle handle) {
  std::lock_guard lock(m_mutex);
  Stream* stream = Find(handle);
  if (!stream) {
    return BASS_ACTIVE_STOPPED;
  }
  // While Stop holds the output, a playing stream reports as paused. Its stored state is not
  // changed, so Start brings it back as playing, and streams that were paused or stopped report as
  // before.
  if (m_outputHeld && stream->active == BASS_ACTIVE_PLAYING) {
    return BASS_ACTIVE_PAUSED;
  }
  return stream->active;
}

bool FakeAudioLibrary::ChannelPause(AudioHandle handle) {
  std::lock_guard lock(m_mutex);
  Record("ChannelPause " + std::to_string(handle));
  Stream* stream = Find(handle);
  if (!stream) {
    return false;
  }
  // A scripted pause error wins over the state check, so it is reported even when the stream is
  // not playing.
  if (stream->script.pauseError != BASS_OK || stream->active != BASS_ACTIVE_PLAYING) {
    SetError(stream->script.pauseError != BASS_OK ? stream->script.pauseError : BASS_ERROR_NOPLAY);
    return false;
  }
  stream->active = BASS_ACTIVE_PAUSED;
  SetError(BASS_OK);
  return true;
}

bool FakeAudioLibrary::ChannelSetPosition(AudioHandle handle, std::uint64_t pos,
                                          std::uint32_t mode) {
  std::lock_guard lock(m_mutex);
  Record("ChannelSetPosition " + std::to_string(handle) + " " + std::to_string(pos) + " " +
         std::to_string(mode));
  Stream* stream = Find(handle);
  if (!stream) {
    return false;
  }
  if (mode != MV_POS_LIVE) {
    SetError(BASS_ERROR_NOTAVAIL);
    return false;
  }
  // Jumping to live drops the delay and also resumes a paused stream, without a ChannelPlay.
  stream->behindLive = 0;
  stream->active = BASS_ACTIVE_PLAYING;
  SetError(BASS_OK);
  return true;
}

// Hands bytes to the callback given at opening, on the calling thread and outside the lock. The
// callback is copied first, so it stays valid if it frees its own stream. Push streams and unknown
// handles have none, and the call does nothing.
void FakeAudioLibrary::Download(AudioHandle handle, const std::string& bytes) {
  DownloadProc proc;
  Locked([&] {
    if (Stream* stream = Find(handle)) proc = stream->download;
  });
  if (proc) proc(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr);
}

// A null buffer with length 0 signals the end of the download. Status text also has length 0, so
// the buffer tells the two apart.
void FakeAudioLibrary::EndDownload(AudioHandle handle) {
  DownloadProc proc;
  Locked([&] {
    if (Stream* stream = Find(handle)) proc = stream->download;
  });
  if (proc) proc(nullptr, 0, nullptr);
}

void FakeAudioLibrary::SetBehindLive(AudioHandle handle, std::int64_t bytes) {
  std::lock_guard lock(m_mutex);
  if (Stream* stream = Find(handle)) {
    stream->behindLive = bytes;
  }
}

bool FakeAudioLibrary::ChannelStop(AudioHandle handle) {
  std::lock_guard lock(m_mutex);
  Record("ChannelStop " + std::to_string(handle));
  Stream* stream = Find(handle);
  if (!stream) {
    return false;
  }
  // An autofree stream is gone once stopped: IsAlive turns false and later calls fail with
  // BASS_ERROR_HANDLE. Other streams stay and can be played again.
  if (stream->script.info.flags & BASS_STREAM_AUTOFREE) {
    m_streams.erase(handle);
  } else {
    stream->active = BASS_ACTIVE_STOPPED;
  }
  return true;
}

bool FakeAudioLibrary::MusicFree(AudioHandle handle) {
  std::lock_guard lock(m_mutex);
  Record("MusicFree " + std::to_string(handle));
  SetError(BASS_ERROR_HANDLE);
  return false;
}

bool FakeAudioLibrary::StreamFree(AudioHandle handle) {
  std::lock_guard lock(m_mutex);
  Record("StreamFree " + std::to_string(handle));
  // Freeing the same handle twice fails the second time with BASS_ERROR_HANDLE, though both calls
  // are logged.
  if (!Find(handle)) {
    return false;
  }
  m_streams.erase(handle);
  return true;
}

bool FakeAudioLibrary::Stop() {
  std::lock_guard lock(m_mutex);
  Record("Stop");
  m_outputHeld = true;
  SetError(BASS_OK);
  return true;
}

bool FakeAudioLibrary::Start() {
  std::lock_guard lock(m_mutex);
  Record("Start");
  m_outputHeld = false;
  SetError(BASS_OK);
  return true;
}

std::int32_t FakeAudioLibrary::ChannelGetData(AudioHandle handle, std::span<float> buffer,
                                              std::uint32_t length) {
  std::lock_guard lock(m_mutex);
  Stream* stream = Find(handle);
  if (!stream) {
    return -1;
  }
  if (length != BASS_DATA_FFT1024) {
    SetError(BASS_ERROR_ILLPARAM);
    return -1;
  }
  if (stream->active != BASS_ACTIVE_PLAYING) {
    SetError(BASS_ERROR_NOTAVAIL);
    return -1;
  }
  // A 1024-sample FFT yields 512 values. A smaller buffer or scripted frame shortens the copy, and
  // the result is in bytes: 512 floats give 2048.
  std::size_t n = std::min({buffer.size(), stream->script.fft.size(), std::size_t{512}});
  std::copy_n(stream->script.fft.begin(), n, buffer.begin());
  return static_cast<std::int32_t>(n * sizeof(float));
}

bool FakeAudioLibrary::SetVolume(float volume) {
  std::lock_guard lock(m_mutex);
  // std::to_string writes six decimals, so 0.5 is logged as "SetVolume 0.500000". Rejected values
  // are logged too, but leave the volume as it was.
  Record("SetVolume " + std::to_string(volume));
  if (volume < 0.0f || volume > 1.0f) {
    SetError(BASS_ERROR_ILLPARAM);
    return false;
  }
  m_volume = volume;
  SetError(BASS_OK);
  return true;
}

float FakeAudioLibrary::GetVolume() {
  std::lock_guard lock(m_mutex);
  return m_volume;
}

// Reading does not reset the code, and a thread that has set none gets BASS_OK.
int FakeAudioLibrary::ErrorGetCode() {
  std::lock_guard lock(m_mutex);
  auto it = m_errors.find(std::this_thread::get_id());
  return it == m_errors.end() ? BASS_OK : it->second;
}

bool FakeAudioLibrary::Free() {
  std::lock_guard lock(m_mutex);
  Record("Free");
  // Drops the open streams only. Scripts, settings, the call log and the held output survive, so a
  // test can still inspect them or open again.
  m_streams.clear();
  SetError(BASS_OK);
  return true;
}

}  // namespace mv

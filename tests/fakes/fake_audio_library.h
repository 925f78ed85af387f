#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "playback/audio_library.h"

namespace mv {

// One step of the positions a fake stream reports; each FILEPOS_END query after the first moves
// to the next step (the last one stays).
struct FakeFilePositions {
  std::int64_t end = 100;
  std::int64_t download = 100;
  std::int64_t current = 0;
  std::int64_t wmaBuffer = 100;
};

// What StreamCreateURL does for one address.
struct FakeStreamScript {
  AudioHandle handle = 0;                 // 0: creation fails with `error`
  int error = BASS_ERROR_FILEOPEN;
  std::vector<std::string> statusLines;   // passed to the download callback when not empty
  std::map<std::uint32_t, std::vector<std::string>> tags;
  ChannelInfo info{44100, 2, 0, BASS_CTYPE_STREAM_MP3};
  std::int64_t bytesPerMillisecond = 176;
  std::optional<float> bitRate;  // kbit/s as a decoder finds it; none: not available
  std::vector<FakeFilePositions> positions{FakeFilePositions{}};
  std::vector<float> fft = std::vector<float>(512, 0.0f);
  std::function<void()> duringCreate;     // runs inside StreamCreateURL, before it returns
  // ChannelPause fails with it when set; BASS_ERROR_NOTAVAIL: a stream that cannot pause.
  int pauseError = BASS_OK;
};

// A scripted AudioLibrary for tests: creation results, tags, positions, activity and FFT frames
// are set by the test, which also fires syncs. Every call is recorded.
class FakeAudioLibrary final : public AudioLibrary {
 public:
  // -- scripting
  void ScriptStream(const std::string& url, FakeStreamScript script);
  void SetInitResult(bool ok) { Locked([&] { m_initOk = ok; }); }
  void SetVersion(std::uint32_t version) { Locked([&] { m_version = version; }); }
  void SetTags(AudioHandle handle, std::uint32_t tag, std::vector<std::string> lines);
  void RemoveTags(AudioHandle handle, std::uint32_t tag);
  void SetActive(AudioHandle handle, std::uint32_t state);
  void SetFft(AudioHandle handle, std::vector<float> frame);
  // What MV_FILEPOS_BEHIND_LIVE reports until the stream goes live (ChannelSetPosition).
  void SetBehindLive(AudioHandle handle, std::int64_t bytes);
  // The stream's bytes arrive: its download callback gets them, on the calling thread.
  void Download(AudioHandle handle, const std::string& bytes);
  // The download ends (the callback's null buffer).
  void EndDownload(AudioHandle handle);
  // The levelling gain (MV_ATTRIB_LEVEL_GAIN) a stream reports from now on, as levelling moved
  // it; until set, the MV_CONFIG_LEVEL_GAIN in force when it was created.
  void SetLevelGain(AudioHandle handle, float gainDb);
  // A push stream plays `bytes` of what waits in its queue (or all of it).
  void PlayPushed(AudioHandle handle, std::size_t bytes);
  // Runs every sync of `type` registered on `handle`, on the calling thread, in order.
  void FireSync(AudioHandle handle, std::uint32_t type);

  // -- inspection
  std::vector<std::string> Calls() const;   // "ChannelPlay 1 0", "Stop", "StreamFree 1" ...
  std::vector<std::uint32_t> SyncTypes(AudioHandle handle) const;
  std::vector<std::uint32_t> Config(std::uint32_t option) const;  // every value set, in order
  bool IsAlive(AudioHandle handle) const;
  // Every byte put into a push stream, in order, and whether the stream's end was put.
  std::string Pushed(AudioHandle handle) const;
  bool PushEnded(AudioHandle handle) const;

  // -- AudioLibrary
  std::uint32_t GetVersion() override;
  bool Init(int device, std::uint32_t freq, std::uint32_t flags, void* window) override;
  AudioHandle PluginLoad(const std::string& file, std::uint32_t flags) override;
  bool SetConfig(std::uint32_t option, std::uint32_t value) override;
  AudioHandle StreamCreateURL(const std::string& url, std::uint32_t offset, std::uint32_t flags,
                              DownloadProc proc, void* user) override;
  // Push streams get handles from 0x7000 up; what is put waits until PlayPushed takes it.
  AudioHandle StreamCreatePush(std::uint32_t freq, std::uint32_t chans,
                               std::uint32_t flags) override;
  std::int64_t StreamPutData(AudioHandle handle, const void* buffer,
                             std::uint32_t length) override;
  // A fake creation returns at once: there is never one to cancel.
  void StreamCancelCreate() override {}
  std::int64_t StreamGetFilePosition(AudioHandle handle, std::uint32_t mode) override;
  std::optional<std::vector<std::string>> ChannelGetTags(AudioHandle handle,
                                                         std::uint32_t tags) override;
  bool ChannelGetInfo(AudioHandle handle, ChannelInfo& info) override;
  std::int64_t ChannelSeconds2Bytes(AudioHandle handle, double seconds) override;
  bool ChannelGetAttribute(AudioHandle handle, std::uint32_t attrib, float& value) override;
  AudioHandle ChannelSetSync(AudioHandle handle, std::uint32_t type, std::uint64_t param,
                             SyncProc proc, void* user) override;
  bool ChannelPlay(AudioHandle handle, bool restart) override;
  std::uint32_t ChannelIsActive(AudioHandle handle) override;
  bool ChannelPause(AudioHandle handle) override;
  bool ChannelSetPosition(AudioHandle handle, std::uint64_t pos, std::uint32_t mode) override;
  bool ChannelStop(AudioHandle handle) override;
  bool MusicFree(AudioHandle handle) override;
  bool StreamFree(AudioHandle handle) override;
  bool Stop() override;
  bool Start() override;
  std::int32_t ChannelGetData(AudioHandle handle, std::span<float> buffer,
                              std::uint32_t length) override;
  bool SetVolume(float volume) override;
  float GetVolume() override;
  int ErrorGetCode() override;
  bool Free() override;

 private:
  struct Sync {
    AudioHandle id;
    std::uint32_t type;
    SyncProc proc;
    void* user;
  };
  struct Stream {
    FakeStreamScript script;
    std::size_t step = 0;
    bool endAsked = false;
    std::uint32_t active = BASS_ACTIVE_STOPPED;
    std::vector<Sync> syncs;
    std::int64_t behindLive = 0;
    DownloadProc download;
    float levelGainDb = 0.0f;
    std::string pushed;  // a push stream's bytes
    std::size_t played = 0;
    bool pushEnded = false;
  };

  template <typename F>
  void Locked(F f) {
    std::lock_guard lock(m_mutex);
    f();
  }
  void Record(std::string call);               // needs m_mutex
  void SetError(int code);                      // needs m_mutex
  Stream* Find(AudioHandle handle);             // needs m_mutex; sets ERROR_HANDLE when absent

  // -- All the following fields are protected by m_mutex.
  mutable std::mutex m_mutex;
  bool m_initOk = true;
  std::uint32_t m_version = 0x02040000;
  float m_volume = 1.0f;
  bool m_outputHeld = false;
  AudioHandle m_nextSync = 1000;
  AudioHandle m_nextPush = 0x7000;
  std::map<std::string, FakeStreamScript> m_scripts;
  std::map<AudioHandle, Stream> m_streams;
  std::map<std::uint32_t, std::vector<std::uint32_t>> m_config;
  std::map<std::thread::id, int> m_errors;
  std::vector<std::string> m_calls;
};

}  // namespace mv

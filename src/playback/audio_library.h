#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mv {

// A stream, sync or plug-in handle; 0 is no handle.
using AudioHandle = std::uint32_t;

// Configuration options of SetConfig.
inline constexpr std::uint32_t BASS_CONFIG_BUFFER = 0;
inline constexpr std::uint32_t BASS_CONFIG_NET_TIMEOUT = 11;
inline constexpr std::uint32_t BASS_CONFIG_NET_BUFFER = 12;
inline constexpr std::uint32_t BASS_CONFIG_NET_PREBUF = 15;
inline constexpr std::uint32_t BASS_CONFIG_NET_PLAYLIST = 21;
inline constexpr std::uint32_t BASS_CONFIG_UPDATETHREADS = 24;
// This engine's own: how long, in milliseconds, a broken live stream keeps reconnecting (5
// minutes unless set).
inline constexpr std::uint32_t MV_CONFIG_NET_RECONNECT = 0x20100;
// This engine's own: how many minutes of a paused live stream its time-shift store keeps (30
// unless set).
inline constexpr std::uint32_t MV_CONFIG_TIMESHIFT = 0x20101;
// This engine's own: loudness levelling, 1 on or 0 off (the default), of every stream, those
// playing included. Each levelled stream moves a gain of its own slowly towards a listening
// level of -18 LUFS, and a limiter keeps its peaks from clipping; off, a stream sounds as it
// decodes.
inline constexpr std::uint32_t MV_CONFIG_LEVELLING = 0x20102;
// This engine's own: the levelling gain that the streams created afterwards start from, in
// hundredths of a dB as a signed 32-bit value, -2000 to 1500 (0 unless set): the station's
// remembered gain, set before its StreamCreateURL.
inline constexpr std::uint32_t MV_CONFIG_LEVEL_GAIN = 0x20103;

// Flags of StreamCreateURL.
inline constexpr std::uint32_t BASS_STREAM_AUTOFREE = 0x40000;
inline constexpr std::uint32_t BASS_STREAM_BLOCK = 0x100000;
inline constexpr std::uint32_t BASS_STREAM_STATUS = 0x800000;

// StreamPutData's `length` with this bit: the data ends the stream, which stops once it has
// played what it holds.
inline constexpr std::uint32_t BASS_STREAMPROC_END = 0x80000000;

// Positions of StreamGetFilePosition.
inline constexpr std::uint32_t BASS_FILEPOS_CURRENT = 0;
inline constexpr std::uint32_t BASS_FILEPOS_DOWNLOAD = 1;
inline constexpr std::uint32_t BASS_FILEPOS_END = 2;
inline constexpr std::uint32_t BASS_FILEPOS_WMA_BUFFER = 1000;
// This engine's own: the stream bytes a paused (or resumed) live stream plays behind live; -1
// (BASS_ERROR_NOTAVAIL) for a stream that cannot pause.
inline constexpr std::uint32_t MV_FILEPOS_BEHIND_LIVE = 0x20100;

// This engine's own mode of ChannelSetPosition: a time-shifted live stream plays live again.
inline constexpr std::uint32_t MV_POS_LIVE = 0x20100;

// Tag kinds of ChannelGetTags.
inline constexpr std::uint32_t BASS_TAG_OGG = 2;
inline constexpr std::uint32_t BASS_TAG_HTTP = 3;
inline constexpr std::uint32_t BASS_TAG_ICY = 4;
inline constexpr std::uint32_t BASS_TAG_META = 5;
inline constexpr std::uint32_t BASS_TAG_WMA = 8;
inline constexpr std::uint32_t BASS_TAG_WMA_META = 11;

// Events of ChannelSetSync.
inline constexpr std::uint32_t BASS_SYNC_META = 4;
inline constexpr std::uint32_t BASS_SYNC_OGG_CHANGE = 12;
inline constexpr std::uint32_t BASS_SYNC_WMA_CHANGE = 0x10100;
inline constexpr std::uint32_t BASS_SYNC_WMA_META = 0x10101;
// This engine's own events of a live network stream: its connection broke and did not come back
// at the first attempt, so it keeps trying; audio flows again after that; it stopped trying, and
// the stream ends once what it holds has played.
inline constexpr std::uint32_t MV_SYNC_RECONNECTING = 0x20100;
inline constexpr std::uint32_t MV_SYNC_RECONNECTED = 0x20101;
inline constexpr std::uint32_t MV_SYNC_GAVE_UP = 0x20102;

// A network stream that has given no audio this long after its creation began fails with
// BASS_ERROR_TIMEOUT, whatever its server trickles meanwhile.
inline constexpr std::chrono::seconds kOpeningDeadline{20};

// States of ChannelIsActive.
inline constexpr std::uint32_t BASS_ACTIVE_STOPPED = 0;
inline constexpr std::uint32_t BASS_ACTIVE_PLAYING = 1;
inline constexpr std::uint32_t BASS_ACTIVE_STALLED = 2;
inline constexpr std::uint32_t BASS_ACTIVE_PAUSED = 3;

// Attributes of ChannelGetAttribute.
inline constexpr std::uint32_t BASS_ATTRIB_BITRATE = 12;
// This engine's own: the stream's levelling gain now, in dB; read before freeing the stream, the
// gain to remember for its station. While levelling is off it stays where it was.
inline constexpr std::uint32_t MV_ATTRIB_LEVEL_GAIN = 0x20100;

// ChannelGetData: 512 magnitudes of a 1024-sample FFT.
inline constexpr std::uint32_t BASS_DATA_FFT1024 = 0x80000002;

// Type codes of ChannelInfo::ctype.
inline constexpr std::uint32_t BASS_CTYPE_STREAM_OGG = 0x10002;
inline constexpr std::uint32_t BASS_CTYPE_STREAM_MP1 = 0x10003;
inline constexpr std::uint32_t BASS_CTYPE_STREAM_MP2 = 0x10004;
inline constexpr std::uint32_t BASS_CTYPE_STREAM_MP3 = 0x10005;
inline constexpr std::uint32_t BASS_CTYPE_STREAM_WMA = 0x10300;
inline constexpr std::uint32_t BASS_CTYPE_STREAM_WMA_MP3 = 0x10301;
inline constexpr std::uint32_t BASS_CTYPE_STREAM_FLAC = 0x10900;
inline constexpr std::uint32_t BASS_CTYPE_STREAM_AAC = 0x10B00;
inline constexpr std::uint32_t BASS_CTYPE_STREAM_MP4 = 0x10B01;
inline constexpr std::uint32_t BASS_CTYPE_STREAM_OPUS = 0x11200;

// Error codes of ErrorGetCode.
inline constexpr int BASS_OK = 0;
inline constexpr int BASS_ERROR_MEM = 1;
inline constexpr int BASS_ERROR_FILEOPEN = 2;
inline constexpr int BASS_ERROR_HANDLE = 5;
inline constexpr int BASS_ERROR_FORMAT = 6;
inline constexpr int BASS_ERROR_INIT = 8;
inline constexpr int BASS_ERROR_ALREADY = 14;
inline constexpr int BASS_ERROR_ILLTYPE = 19;
inline constexpr int BASS_ERROR_ILLPARAM = 20;
inline constexpr int BASS_ERROR_DEVICE = 23;
inline constexpr int BASS_ERROR_NOPLAY = 24;
inline constexpr int BASS_ERROR_NONET = 32;
inline constexpr int BASS_ERROR_NOTAVAIL = 37;
inline constexpr int BASS_ERROR_TIMEOUT = 40;
inline constexpr int BASS_ERROR_FILEFORM = 41;
inline constexpr int BASS_ERROR_ENDED = 45;
inline constexpr int BASS_ERROR_UNKNOWN = -1;

// What ChannelGetInfo reports about a stream.
struct ChannelInfo {
  std::uint32_t freq = 0;   // sample rate, Hz
  std::uint32_t chans = 0;  // channel count
  std::uint32_t flags = 0;  // the creation flags
  std::uint32_t ctype = 0;  // BASS_CTYPE_*
};

// The download callback of StreamCreateURL. With a non-null `buffer` and `length` 0 the buffer
// is the server's status line and header lines, each ended by a zero byte and the run ended by
// an empty one; with `length` > 0 it is downloaded data; a null buffer ends the download.
using DownloadProc = std::function<void(const void* buffer, std::uint32_t length, void* user)>;

// A sync callback: the sync's handle, the stream's handle, event data (0 here) and the user value.
using SyncProc =
    std::function<void(AudioHandle sync, AudioHandle channel, std::uint32_t data, void* user)>;

// The audio library: stream creation by address, tags, events, FFT data and the master volume.
// Every method is safe from any thread; a failed call sets the calling thread's error code.
class AudioLibrary {
 public:
  virtual ~AudioLibrary() = default;

  // The version, 0x0204 in the high 16 bits.
  virtual std::uint32_t GetVersion() = 0;
  // Opens output `device` (-1 default, 0 no sound) at `freq` Hz. `window` is the owner, unused.
  virtual bool Init(int device, std::uint32_t freq, std::uint32_t flags, void* window) = 0;
  // Loads a decoder add-on by file name; non-zero on success.
  virtual AudioHandle PluginLoad(const std::string& file, std::uint32_t flags) = 0;
  virtual bool SetConfig(std::uint32_t option, std::uint32_t value) = 0;

  // Opens a network stream; with BASS_STREAM_BLOCK it returns once the format is known.
  // `proc` (may be empty) gets the status text and the end of the download.
  virtual AudioHandle StreamCreateURL(const std::string& url, std::uint32_t offset,
                                      std::uint32_t flags, DownloadProc proc, void* user) = 0;
  // A stream the caller feeds with StreamPutData: 16-bit interleaved samples at `freq` Hz in
  // `chans` channels, the output's rate and channel count (else BASS_ERROR_FORMAT); `flags`
  // unused. It plays, once ChannelPlay starts it, what has been put, silent while nothing waits.
  virtual AudioHandle StreamCreatePush(std::uint32_t freq, std::uint32_t chans,
                                       std::uint32_t flags) = 0;
  // Queues `length` bytes (whole frames; BASS_STREAMPROC_END may be or'ed in) of a push stream
  // from one thread, the stream's only feeder; a null buffer and length 0 put nothing. Returns
  // the bytes now queued, or -1: the queue holds a few seconds, and data that does not fit is
  // refused whole (BASS_ERROR_MEM), as is data after the end (BASS_ERROR_ENDED).
  virtual std::int64_t StreamPutData(AudioHandle handle, const void* buffer,
                                     std::uint32_t length) = 0;
  // Ends every StreamCreateURL in progress at once: each returns 0 (BASS_ERROR_UNKNOWN) and
  // closes its connection. Creations that begin later are not affected.
  virtual void StreamCancelCreate() = 0;
  // A byte position (BASS_FILEPOS_*), or a percentage for BASS_FILEPOS_WMA_BUFFER; -1 on failure.
  virtual std::int64_t StreamGetFilePosition(AudioHandle handle, std::uint32_t mode) = 0;
  // A copy of a tag list (BASS_TAG_*), one string per line; TAG_META gives one string, the text.
  // No list: nullopt.
  virtual std::optional<std::vector<std::string>> ChannelGetTags(AudioHandle handle,
                                                                 std::uint32_t tags) = 0;
  virtual bool ChannelGetInfo(AudioHandle handle, ChannelInfo& info) = 0;
  // Bytes of 16-bit decoded samples of all channels in `seconds`; -1 on failure.
  virtual std::int64_t ChannelSeconds2Bytes(AudioHandle handle, double seconds) = 0;
  // An attribute's value: BASS_ATTRIB_BITRATE, the stream's bit rate in kbit/s as its decoder
  // finds it, or MV_ATTRIB_LEVEL_GAIN. False when the stream has no such value
  // (BASS_ERROR_NOTAVAIL).
  virtual bool ChannelGetAttribute(AudioHandle handle, std::uint32_t attrib, float& value) = 0;
  // Registers `proc` for an event (BASS_SYNC_*); it runs on an engine thread. 0 on failure.
  virtual AudioHandle ChannelSetSync(AudioHandle handle, std::uint32_t type, std::uint64_t param,
                                     SyncProc proc, void* user) = 0;
  // Plays a stream; a paused one plays on from where it paused (`restart` is unused).
  virtual bool ChannelPlay(AudioHandle handle, bool restart) = 0;
  // Pauses a playing live network stream: nothing is heard while its download goes on into a
  // time-shift store on disk (MV_CONFIG_TIMESHIFT minutes at the stream's bit rate; beyond
  // that the oldest part is dropped). BASS_ERROR_NOTAVAIL for a stream FFmpeg reads itself (HLS,
  // rtmp, mms), BASS_ERROR_FILEOPEN when no store can be made (the stream plays on),
  // BASS_ERROR_NOPLAY when it does not play, BASS_ERROR_ALREADY when paused.
  virtual bool ChannelPause(AudioHandle handle) = 0;
  // MV_POS_LIVE (`pos` unused): a time-shifted stream drops what it holds behind live and plays
  // live at once. No other mode: BASS_ERROR_NOTAVAIL.
  virtual bool ChannelSetPosition(AudioHandle handle, std::uint64_t pos, std::uint32_t mode) = 0;
  // BASS_ACTIVE_*; BASS_ACTIVE_STOPPED for an unknown or freed handle.
  virtual std::uint32_t ChannelIsActive(AudioHandle handle) = 0;
  virtual bool ChannelStop(AudioHandle handle) = 0;
  virtual bool MusicFree(AudioHandle handle) = 0;
  // Frees a stream; never waits for a running callback.
  virtual bool StreamFree(AudioHandle handle) = 0;
  // Holds and releases the output of every stream.
  virtual bool Stop() = 0;
  virtual bool Start() = 0;
  // With BASS_DATA_FFT1024 fills up to 512 values of `buffer` with the spectrum being heard;
  // returns the bytes written, or -1 when the stream is not playing.
  virtual std::int32_t ChannelGetData(AudioHandle handle, std::span<float> buffer,
                                      std::uint32_t length) = 0;
  // The master gain, 0 to 1.
  virtual bool SetVolume(float volume) = 0;
  virtual float GetVolume() = 0;
  // The calling thread's last error code (BASS_OK or BASS_ERROR_*).
  virtual int ErrorGetCode() = 0;
  // Ends every stream and thread; every handle becomes invalid.
  virtual bool Free() = 0;

  // The text of a one-string tag (TAG_META), or nullopt.
  std::optional<std::string> ChannelGetTagText(AudioHandle handle, std::uint32_t tags) {
    auto lines = ChannelGetTags(handle, tags);
    if (!lines || lines->empty()) {
      return std::nullopt;
    }
    return lines->front();
  }
};

}  // namespace mv

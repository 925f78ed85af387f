#include "playback/engine/hls_recorder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/log.h"
#include "playback/engine/ffmpeg_ptr.h"

namespace mv::engine {
namespace {

// The protocols the index and its segments may use: never a local file or another program.
constexpr const char* kProtocols = "http,https,tls,tcp,crypto,hls,httpproxy";
constexpr std::int64_t kReadTimeoutUs = 10'000'000;
constexpr int kIoBufferSize = 32768;

// Where a recording's packets go: the container they came in, as far as a file can hold it.
struct Container {
  const char* muxer;
  std::string_view extension;
};
constexpr Container kTransportStream{"mpegts", ".ts"};
// Fragmented, so that a file cut short (a full disk) still reads up to its last fragment.
constexpr Container kAudioMp4{"ipod", ".m4a"};
constexpr const char* kMp4Flags = "+frag_keyframe+empty_moov+default_base_moof";

// AAC packets without ADTS headers come from MP4 segments: MP4 is their natural container.
// Everything else (ADTS from MPEG-TS or packed audio, MP3) stays in a transport stream.
Container ContainerFor(const AVCodecParameters& codec, const AVPacket& packet) {
  const bool adts = packet.size >= 2 && packet.data[0] == 0xFF && (packet.data[1] & 0xF0) == 0xF0;
  return codec.codec_id == AV_CODEC_ID_AAC && !adts && codec.extradata_size > 0 ? kAudioMp4
                                                                                : kTransportStream;
}

int Interrupted(void* opaque) {
  return static_cast<const std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

struct OutputFreer {
  void operator()(AVFormatContext* p) const { avformat_free_context(p); }
};

}  // namespace

// One recording's reading and its open file, on the recorder's thread.
class HlsRecorder::Copy {
 public:
  Copy(HlsRecorder& owner, const std::string& url) : m_owner(owner), m_url(url) {}
  ~Copy() { CloseFile(); }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  // Copies packets until the recording is stopped or the station ends; the error that ended it.
  std::optional<RecordError> Run() {
    if (auto refused = Open()) return refused;
    PacketPtr packet(av_packet_alloc());
    if (!packet) return RecordError{RecordErrorKind::WriteFailed, m_folder / "", ENOMEM};
    while (!m_owner.m_stop.load()) {
      if (const int read = av_read_frame(m_input.get(), packet.get()); read < 0) {
        if (!m_owner.m_stop.load()) {
          LogInfo("record", AddressForLog(m_url) + " ended: " + Describe(read));
        }
        break;
      }
      if (packet->stream_index == m_audio) {
        if (auto failed = Write(*packet)) return failed;
      }
      av_packet_unref(packet.get());
    }
    return CloseFile();
  }

 private:
  std::optional<RecordError> Open() {
    {
      std::lock_guard lock(m_owner.m_mutex);
      m_folder = m_owner.m_folder;
    }
    const RecordError unsupported{RecordErrorKind::Unsupported, m_folder / "", 0};
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) return unsupported;
    raw->interrupt_callback.callback = &Interrupted;
    raw->interrupt_callback.opaque = &m_owner.m_stop;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", kProtocols, 0);
    av_dict_set_int(&options, "rw_timeout", kReadTimeoutUs, 0);
    // The HLS demuxer named: a body that is no HLS index is refused, whatever it is.
    int opened = avformat_open_input(&raw, m_url.c_str(), av_find_input_format("hls"), &options);
    av_dict_free(&options);
    if (opened < 0) {
      // avformat_open_input freed the context.
      if (!m_owner.m_stop.load()) {
        LogWarning("record", AddressForLog(m_url) + " opens as no HLS index: " + Describe(opened));
      }
      return m_owner.m_stop.load() ? std::nullopt : std::optional(unsupported);
    }
    m_input.reset(raw);
    if (avformat_find_stream_info(m_input.get(), nullptr) < 0 && m_owner.m_stop.load()) {
      return std::nullopt;
    }
    m_audio = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (m_audio < 0) {
      if (m_owner.m_stop.load()) return std::nullopt;
      LogWarning("record", AddressForLog(m_url) + " holds no audio");
      return unsupported;
    }
    return std::nullopt;
  }

  // Writes one audio packet, to a new file when a new title came.
  std::optional<RecordError> Write(AVPacket& packet) {
    std::optional<std::string> next;
    std::string title;
    {
      std::lock_guard lock(m_owner.m_mutex);
      next = std::exchange(m_owner.m_nextTitle, std::nullopt);
      if (next) m_owner.m_title = *next;
      title = m_owner.m_title;
    }
    if (next && m_output) {
      if (auto failed = CloseFile()) return failed;
    }
    const AVStream* in = m_input->streams[m_audio];
    if (!m_container) m_container = ContainerFor(*in->codecpar, packet);
    if (!m_output) {
      if (auto failed = OpenFile(title)) return failed;
    }
    const AVRational timeBase = m_output->streams[0]->time_base;
    av_packet_rescale_ts(&packet, in->time_base, timeBase);
    if (packet.duration <= 0) {
      const int samples = av_get_audio_frame_duration2(in->codecpar, packet.size);
      if (samples > 0 && in->codecpar->sample_rate > 0) {
        packet.duration = av_rescale_q(samples, {1, in->codecpar->sample_rate}, timeBase);
      }
    }
    // A live index's segments may overlap or lack time stamps; the muxer takes rising ones.
    if (packet.dts == AV_NOPTS_VALUE || (m_lastDts != AV_NOPTS_VALUE && packet.dts <= m_lastDts)) {
      packet.dts =
          m_lastDts == AV_NOPTS_VALUE ? 0 : m_lastDts + std::max<std::int64_t>(1, m_lastDuration);
    }
    if (packet.pts == AV_NOPTS_VALUE || packet.pts < packet.dts) packet.pts = packet.dts;
    m_lastDts = packet.dts;
    m_lastDuration = packet.duration;
    // Each file's time begins at its first packet.
    if (m_fileStart == AV_NOPTS_VALUE) m_fileStart = packet.dts;
    packet.dts -= m_fileStart;
    packet.pts -= m_fileStart;
    packet.stream_index = 0;
    packet.pos = -1;
    if (av_write_frame(m_output.get(), &packet) < 0) return WriteError();
    return std::nullopt;
  }

  std::optional<RecordError> OpenFile(const std::string& title) {
    std::string station;
    {
      std::lock_guard lock(m_owner.m_mutex);
      station = m_owner.m_station;
    }
    auto created = CreateRecordingFile(m_folder, station, title, m_container->extension);
    if (const auto* error = std::get_if<RecordError>(&created)) return *error;
    m_file = std::get<RecordingFile>(std::move(created));
    m_writeError = 0;
    {
      std::lock_guard lock(m_owner.m_mutex);
      m_owner.m_files.push_back(m_file.path);
    }
    AVFormatContext* raw = nullptr;
    m_fileStart = AV_NOPTS_VALUE;
    if (avformat_alloc_output_context2(&raw, nullptr, m_container->muxer, nullptr) < 0) {
      return RecordError{RecordErrorKind::WriteFailed, m_file.path, ENOMEM};
    }
    m_output.reset(raw);
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    m_io.reset(buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr,
                                           &Copy::WritePacket, nullptr)
                      : nullptr);
    if (!m_io) {
      av_free(buffer);
      return RecordError{RecordErrorKind::WriteFailed, m_file.path, ENOMEM};
    }
    m_output->pb = m_io.get();
    AVStream* out = avformat_new_stream(m_output.get(), nullptr);
    if (!out || avcodec_parameters_copy(out->codecpar, m_input->streams[m_audio]->codecpar) < 0) {
      return RecordError{RecordErrorKind::WriteFailed, m_file.path, ENOMEM};
    }
    out->codecpar->codec_tag = 0;
    out->time_base = m_input->streams[m_audio]->time_base;
    if (!title.empty()) {
      av_dict_set(&m_output->metadata, "title", title.c_str(), 0);
      // MPEG-TS has no title tag: its service name is what players show.
      av_dict_set(&m_output->metadata, "service_name", title.c_str(), 0);
    }
    AVDictionary* options = nullptr;
    if (m_container->muxer == kAudioMp4.muxer) av_dict_set(&options, "movflags", kMp4Flags, 0);
    const int header = avformat_write_header(m_output.get(), &options);
    av_dict_free(&options);
    if (header < 0) return WriteError();
    m_headerWritten = true;
    return std::nullopt;
  }

  // Ends the open file with its trailer; the error of a write that failed.
  std::optional<RecordError> CloseFile() {
    if (!m_output) return std::nullopt;
    bool ok = m_writeError == 0;
    if (ok && m_headerWritten) ok = av_write_trailer(m_output.get()) >= 0;
    if (ok) {
      avio_flush(m_io.get());
      ok = m_writeError == 0 && m_io->error >= 0;
    }
    std::optional<RecordError> failed;
    if (!ok) failed = WriteError();
    m_output.reset();
    m_io.reset();
    m_headerWritten = false;
    if (::close(m_file.fd) != 0 && !failed) {
      failed = RecordError{WriteErrorKind(errno), m_file.path, errno};
    }
    m_file = {};
    return failed;
  }

  RecordError WriteError() const {
    const int error = m_writeError != 0 ? m_writeError : EIO;
    return RecordError{WriteErrorKind(error), m_file.path, error};
  }

  // libavformat's output, written to the file's descriptor so that the system's error (a full
  // disk) is known.
  static int WritePacket(void* opaque, std::uint8_t* data, int size) {
    auto* self = static_cast<Copy*>(opaque);
    int left = size;
    while (left > 0) {
      ssize_t written = ::write(self->m_file.fd, data, static_cast<std::size_t>(left));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        self->m_writeError = written < 0 ? errno : ENOSPC;
        return AVERROR(self->m_writeError);
      }
      data += written;
      left -= static_cast<int>(written);
    }
    return size;
  }

  static std::string Describe(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
  }

  HlsRecorder& m_owner;
  const std::string m_url;
  std::filesystem::path m_folder;
  FormatPtr m_input;
  int m_audio = -1;
  std::unique_ptr<AVFormatContext, OutputFreer> m_output;
  IoPtr m_io;
  bool m_headerWritten = false;
  std::optional<Container> m_container;     // chosen at the first packet
  std::int64_t m_lastDts = AV_NOPTS_VALUE;  // in the output's time base
  std::int64_t m_fileStart = AV_NOPTS_VALUE;
  std::int64_t m_lastDuration = 0;
  RecordingFile m_file;
  int m_writeError = 0;
};

HlsRecorder::HlsRecorder(RecordingEndHandler onEnd) : m_onEnd(std::move(onEnd)) {}

HlsRecorder::~HlsRecorder() {
  Stop();
}

std::optional<RecordError> HlsRecorder::Start(const std::string& url,
                                              const RecordingRequest& request) {
  Stop();
  static std::once_flag quiet;
  // A live index's first segment starts inside a frame: FFmpeg's complaints are not news.
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
  std::error_code ec;
  std::filesystem::create_directories(request.folder, ec);
  std::lock_guard lock(m_mutex);
  m_files.clear();
  m_lastError.reset();
  if (ec) {
    m_lastError = RecordError{RecordErrorKind::NoFolder, request.folder, ec.value()};
    LogWarning("record", "recording not started: " + DescribeForLog(*m_lastError));
    return m_lastError;
  }
  m_active = true;
  m_folder = request.folder;
  m_station = request.station;
  m_title = request.title;
  m_nextTitle.reset();
  m_stop = false;
  m_thread = std::thread([this, url] { Run(url); });
  return std::nullopt;
}

void HlsRecorder::Run(const std::string& url) {
  std::optional<RecordError> failed = Copy(*this, url).Run();
  {
    std::lock_guard lock(m_mutex);
    m_active = false;
    m_nextTitle.reset();
    m_lastError = failed;
  }
  if (failed) LogError("record", "recording stopped: " + DescribeForLog(*failed));
  if ((failed || !m_stop.load()) && m_onEnd) m_onEnd(failed);
}

void HlsRecorder::Stop() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
}

bool HlsRecorder::IsRecording() const {
  std::lock_guard lock(m_mutex);
  return m_active;
}

std::vector<std::filesystem::path> HlsRecorder::Files() const {
  std::lock_guard lock(m_mutex);
  return m_files;
}

std::optional<RecordError> HlsRecorder::LastError() const {
  std::lock_guard lock(m_mutex);
  return m_lastError;
}

void HlsRecorder::OnTitle(std::string_view title) {
  std::lock_guard lock(m_mutex);
  if (!m_active || title.empty()) return;
  if (title != (m_nextTitle ? *m_nextTitle : m_title)) m_nextTitle = std::string(title);
}

}  // namespace mv::engine

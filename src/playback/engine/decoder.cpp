/*
 * Turns an input's compressed audio into interleaved 16-bit samples with FFmpeg, which gets its
 * bytes from the ByteBuffer through ReadPacket or opens an address itself. Open picks the demuxer,
 * the first audio stream and its codec, then has Prime decode into m_pending to prove that sound
 * comes out. Next hands out those samples first and afterwards reads one packet per call, noting
 * script commands and tag changes for the Take methods. Nothing here is locked, so calls on one
 * Decoder must not overlap; a stop comes in through the atomic flag.
 */
#include "playback/engine/decoder.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "playback/audio_library.h"
#include "playback/engine/asf_script.h"
#include "playback/engine/formats.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace mv::engine {
namespace {

constexpr int kIoBufferSize = 16384;

// Every protocol an FFmpeg input may use, so that no playlist, HLS index or concatenation list
// (named by the address or recognised in a downloaded body) can make it open a local file or
// run another protocol.
constexpr const char* kProtocols =
    "http,https,tls,tcp,crypto,hls,httpproxy,rtmp,rtmps,rtmpt,rtmpts,rtmpe,mmsh,mmst";

}  // namespace

// The buffer gives 0 at a segment's end, on a cancel and on a jump; the stop flag picks the error,
// as FFmpeg expects a negative code here rather than 0.
int Decoder::ReadPacket(void* opaque, std::uint8_t* data, int size) {
  auto* self = static_cast<Decoder*>(opaque);
  std::size_t n = self->m_source.buffer->Read(data, static_cast<std::size_t>(size));
  if (n == 0) {
    return self->m_source.stop->load() ? AVERROR_EXIT : AVERROR_EOF;
  }
  return static_cast<int>(n);
}

// The opaque pointer is the stop flag itself, not the Decoder; a 1 makes FFmpeg give up a blocking
// operation.
int Decoder::Interrupted(void* opaque) {
  return static_cast<const std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

int Decoder::Open(const DecoderSource& source) {
  // Set before anything is opened, because avformat_open_input already calls ReadPacket, which
  // uses m_source. The stop pointer must be set, and its flag must outlive the decoder's use of
  // it.
  m_source = source;
  AVFormatContext* format = avformat_alloc_context();
  if (!format) {
    return BASS_ERROR_MEM;
  }
  format->interrupt_callback.callback = &Decoder::Interrupted;
  format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(source.stop);
  const AVInputFormat* named = nullptr;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", kProtocols, 0);
  if (source.buffer) {
    auto* ioBuffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    m_io.reset(avio_alloc_context(ioBuffer, kIoBufferSize, 0, this, &Decoder::ReadPacket,
                                  nullptr, nullptr));
    // On success the context owns ioBuffer; on failure it is still ours to free.
    if (!m_io) {
      av_free(ioBuffer);
      avformat_free_context(format);
      return BASS_ERROR_MEM;
    }
    format->pb = m_io.get();
    // Keeps FFmpeg from closing pb, which belongs to m_io.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (!source.demuxer.empty()) {
      named = av_find_input_format(source.demuxer.c_str());
    }
  } else {
    // Not "timeout": for RTMP that means listening for a publisher.
    av_dict_set_int(&options, "rw_timeout", std::int64_t{source.timeoutMs} * 1000, 0);
  }
  // A short analysis: a live stream's first packets tell all that is needed.
  format->probesize = 32768;
  format->max_analyze_duration = 500000;
  // Nothing is ever sought: without this the seek index of a live stream grows by about
  // 80 kB a minute until FFmpeg's 1 MiB default cap.
  format->max_index_size = 0;
  auto started = std::chrono::steady_clock::now();
  int opened = avformat_open_input(&format, source.buffer ? nullptr : source.url.c_str(), named,
                                   &options);
  av_dict_free(&options);
  if (opened < 0) {
    // avformat_open_input freed the context.
    if (source.stop->load()) {
      // Decided before the time-out, so that a stop after a long wait is not reported as one.
      return BASS_ERROR_UNKNOWN;
    }
    // RTMP reports its time-out as a plain input error.
    if (opened == AVERROR(ETIMEDOUT) ||
        std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(source.timeoutMs)) {
      return BASS_ERROR_TIMEOUT;
    }
    return source.buffer ? BASS_ERROR_FILEFORM : BASS_ERROR_FILEOPEN;
  }
  m_format.reset(format);
  // A named demuxer knows its codec from the headers: decoding the first frame tells the rest,
  // far sooner than FFmpeg's analysis of the first packets would.
  if (!named && avformat_find_stream_info(format, nullptr) < 0 && source.stop->load()) {
    // Only a stop ends here: after a failed analysis the stream and codec lookups and Prime still
    // decide whether the input plays.
    return BASS_ERROR_UNKNOWN;
  }
  // The first audio stream; before any analysis its rate and channels may still be unknown,
  // which av_find_best_stream would not accept.
  for (unsigned i = 0; i < format->nb_streams && m_stream < 0; ++i) {
    if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
      m_stream = static_cast<int>(i);
    }
  }
  const AVCodec* codec =
      m_stream < 0 ? nullptr : avcodec_find_decoder(format->streams[m_stream]->codecpar->codec_id);
  if (!codec) {
    return BASS_ERROR_FILEFORM;
  }
  AVStream* stream = format->streams[m_stream];
  m_codec.reset(avcodec_alloc_context3(codec));
  if (!m_codec || avcodec_parameters_to_context(m_codec.get(), stream->codecpar) < 0 ||
      avcodec_open2(m_codec.get(), codec, nullptr) < 0) {
    return BASS_ERROR_FILEFORM;
  }
  m_packet.reset(av_packet_alloc());
  m_frame.reset(av_frame_alloc());
  if (!m_packet || !m_frame) {
    return BASS_ERROR_MEM;
  }
  m_ctype = engine::ChannelType(stream->codecpar->codec_id, Container());
  // Comes before Prime, whose packets may already hold script commands.
  FindScriptStream();
  // Clears what opening raised, or the first packet would report the initial tags, which Tags
  // gives anyway, as a change.
  format->event_flags = 0;
  stream->event_flags = 0;
  return Prime();
}

// Packets without frames are passed over, up to 256, so that an input that never decodes fails
// instead of being read without end.
int Decoder::Prime() {
  constexpr int kMaxPackets = 256;
  for (int i = 0; i < kMaxPackets; ++i) {
    switch (Next(m_pending)) {
      case DecodeStatus::Frames: return BASS_OK;
      case DecodeStatus::NoFrames: break;
      case DecodeStatus::End:
        return m_source.stop->load() ? BASS_ERROR_UNKNOWN : BASS_ERROR_FILEFORM;
    }
  }
  return BASS_ERROR_FILEFORM;
}

// The first positive rate wins: the stream's, then the codec's, then the container's, which may
// count other streams too. It needs a successful Open, since m_stream indexes the streams.
std::int64_t Decoder::BitRate() const {
  if (!m_format) {
    return 0;
  }
  for (std::int64_t rate : {m_format->streams[m_stream]->codecpar->bit_rate, m_codec->bit_rate,
                            m_format->bit_rate}) {
    if (rate > 0) {
      return rate;
    }
  }
  return 0;
}

std::int64_t Decoder::MeasuredBitRate() const {
  // Four AAC frames, whose sizes vary around the rate.
  constexpr double kMinimumSeconds = 0.1;
  if (!m_codec || m_codec->sample_rate <= 0) {
    return 0;
  }
  double seconds = static_cast<double>(m_measuredSamples) / m_codec->sample_rate;
  if (seconds < kMinimumSeconds) {
    return 0;
  }
  // For 8000 bytes and 24000 samples at 48000 Hz, 64000 bits over 0.5 seconds give 128000.
  return static_cast<std::int64_t>(static_cast<double>(m_measuredBytes) * 8 / seconds);
}

std::string Decoder::Container() const {
  return m_format && m_format->iformat ? m_format->iformat->name : "";
}

std::vector<std::string> Decoder::Tags() const {
  std::vector<std::string> lines;
  if (!m_format) {
    return lines;
  }
  // Ogg keeps its comments with the stream, ASF with the container; some demuxers copy them.
  for (const AVDictionary* dict : {m_format->metadata, m_format->streams[m_stream]->metadata}) {
    const AVDictionaryEntry* entry = nullptr;
    // An empty key with AV_DICT_IGNORE_SUFFIX matches each entry, and passing the last one found
    // moves on to the next.
    while ((entry = av_dict_get(dict, "", entry, AV_DICT_IGNORE_SUFFIX))) {
      std::string line = std::string(entry->key) + "=" + entry->value;
      if (std::find(lines.begin(), lines.end(), line) == lines.end()) {
        lines.push_back(std::move(line));
      }
    }
  }
  return lines;
}

void Decoder::FindScriptStream() {
  if (Container() != "asf") {
    return;
  }
  for (unsigned i = 0; i < m_format->nb_streams && m_scriptStream < 0; ++i) {
    AVStream* stream = m_format->streams[i];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_DATA) {
      stream->discard = AVDISCARD_DEFAULT;
      m_scriptStream = static_cast<int>(i);
    }
  }
}

std::vector<std::string> Decoder::TakeScriptCommands() {
  std::vector<std::string> commands;
  commands.swap(m_scriptCommands);
  return commands;
}

bool Decoder::TakeTagsChanged() {
  bool changed = m_tagsChanged;
  m_tagsChanged = false;
  return changed;
}

// An update arrives as event flags or as side data on the packet; both end in m_tagsChanged.
void Decoder::NoteMetadataUpdate(const AVPacket& packet) {
  AVStream* stream = m_format->streams[m_stream];
  bool updated = (stream->event_flags & AVSTREAM_EVENT_FLAG_METADATA_UPDATED) ||
                 (m_format->event_flags & AVFMT_EVENT_FLAG_METADATA_UPDATED);
  std::size_t size = 0;
  const std::uint8_t* side = av_packet_get_side_data(&packet, AV_PKT_DATA_METADATA_UPDATE, &size);
  if (side && size > 0) {
    AVDictionary* dict = nullptr;
    if (av_packet_unpack_dictionary(side, size, &dict) == 0) {
      // New values replace those of the same key and other keys stay, so Tags then shows the
      // merged result.
      av_dict_copy(&stream->metadata, dict, 0);
      updated = true;
    }
    av_dict_free(&dict);
  }
  if (updated) {
    // FFmpeg leaves clearing these to its user; left set, they would make each later packet look
    // like a change.
    stream->event_flags &= ~AVSTREAM_EVENT_FLAG_METADATA_UPDATED;
    m_format->event_flags &= ~AVFMT_EVENT_FLAG_METADATA_UPDATED;
    m_tagsChanged = true;
  }
}

bool Decoder::SetUpResampler() {
  const AVFrame& f = *m_frame;
  // A stream may change its format midway, so each frame is compared with the one the resampler
  // was built for.
  if (m_resampler && m_resamplerFormat == f.format && m_resamplerFreq == f.sample_rate &&
      av_channel_layout_compare(&m_resamplerLayout, &f.ch_layout) == 0) {
    return true;
  }
  AVChannelLayout out{};
  av_channel_layout_default(&out, m_outChannels);
  SwrContext* swr = nullptr;
  int made = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, m_outFreq, &m_frame->ch_layout,
                                 static_cast<AVSampleFormat>(f.format), f.sample_rate, 0, nullptr);
  av_channel_layout_uninit(&out);
  m_resampler.reset(swr);
  if (made < 0 || swr_init(swr) < 0) {
    m_resampler.reset();
    // Next then leaves this frame out; with m_resampler empty, the next frame tries again.
    return false;
  }
  av_channel_layout_uninit(&m_resamplerLayout);
  av_channel_layout_copy(&m_resamplerLayout, &f.ch_layout);
  m_resamplerFormat = f.format;
  m_resamplerFreq = f.sample_rate;
  return true;
}

DecodeStatus Decoder::Next(std::vector<std::int16_t>& out) {
  // Samples from Prime go out first, without reading a packet. The address check keeps m_pending
  // from being appended to itself.
  if (!m_pending.empty() && &out != &m_pending) {
    out.insert(out.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
    return DecodeStatus::Frames;
  }
  int read = av_read_frame(m_format.get(), m_packet.get());
  if (read < 0) {
    return DecodeStatus::End;
  }
  if (m_packet->stream_index != m_stream) {
    if (m_packet->stream_index == m_scriptStream) {
      if (auto line = ScriptCommandLine(m_packet->data, static_cast<std::size_t>(m_packet->size))) {
        m_scriptCommands.push_back(std::move(*line));
      }
    }
    av_packet_unref(m_packet.get());
    return DecodeStatus::NoFrames;
  }
  // Must come before the unref, as the side data belongs to the packet.
  NoteMetadataUpdate(*m_packet);
  // False for the stream's first packet and true for later ones, so the first counts in neither
  // bytes nor samples.
  bool measured = std::exchange(m_firstPacketRead, true);
  if (measured) {
    m_measuredBytes += m_packet->size;
  }
  int sent = avcodec_send_packet(m_codec.get(), m_packet.get());
  av_packet_unref(m_packet.get());
  if (sent < 0 && sent != AVERROR(EAGAIN)) {
    // A damaged packet (a burst that starts inside a frame): skip it.
    return DecodeStatus::NoFrames;
  }
  bool any = false;
  // One packet can give no frame or several; draining them all leaves the codec ready for the next
  // packet.
  while (avcodec_receive_frame(m_codec.get(), m_frame.get()) == 0) {
    if (measured) {
      m_measuredSamples += m_frame->nb_samples;
    }
    if (SetUpResampler()) {
      int room = swr_get_out_samples(m_resampler.get(), m_frame->nb_samples);
      std::size_t at = out.size();
      out.resize(at + static_cast<std::size_t>(room) * static_cast<std::size_t>(m_outChannels));
      std::uint8_t* dest[] = {reinterpret_cast<std::uint8_t*>(out.data() + at)};
      int made = swr_convert(m_resampler.get(), dest, room,
                             const_cast<const std::uint8_t**>(m_frame->extended_data),
                             m_frame->nb_samples);
      // Cuts the vector to what was made. With 200 values in it, 2 channels and room for 1100, it
      // grew to 2400; 1024 made leave 2248, and a failed conversion leaves the 200.
      out.resize(at + static_cast<std::size_t>(std::max(made, 0)) *
                          static_cast<std::size_t>(m_outChannels));
      any = any || made > 0;
    }
    av_frame_unref(m_frame.get());
  }
  return any ? DecodeStatus::Frames : DecodeStatus::NoFrames;
}

}  // namespace mv::engine

#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "playback/engine/byte_buffer.h"
#include "playback/engine/ffmpeg_ptr.h"

namespace mv::engine {

// Where a decoder reads from: the download buffer (demuxer named or probed), or an address that
// FFmpeg opens with its own protocols.
struct DecoderSource {
  ByteBuffer* buffer = nullptr;
  std::string demuxer;  // for the buffer: FFmpeg's name, or "" to probe
  std::string url;      // when there is no buffer
  int timeoutMs = 20000;
  const std::atomic<bool>* stop = nullptr;
};

// What came out of one call of Decoder::Next.
enum class DecodeStatus { Frames, NoFrames, End };

// One demuxer and decoder for the first audio stream of an input, resampling to interleaved
// 16-bit frames at the output's rate and channel count.
class Decoder {
 public:
  Decoder(int outFreq, int outChannels) : m_outFreq(outFreq), m_outChannels(outChannels) {}
  ~Decoder() { av_channel_layout_uninit(&m_resamplerLayout); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Opens the input and its decoder and decodes the first frame; 0, or the error code
  // (BASS_ERROR_*) of the failure.
  int Open(const DecoderSource& source);

  // Reads one packet and appends its frames to `out`. End: the input ended or failed.
  DecodeStatus Next(std::vector<std::int16_t>& out);

  int Freq() const { return m_codec ? m_codec->sample_rate : 0; }
  int Channels() const { return m_codec ? m_codec->ch_layout.nb_channels : 0; }
  std::uint32_t ChannelType() const { return m_ctype; }
  std::int64_t BitRate() const;
  // The rate of the packets read since the first: their bytes over the time of the frames
  // decoded from them; 0 until those last a tenth of a second. Unlike FFmpeg's running average
  // it leaves out the first packet, which a burst that starts inside a frame can make many
  // times too long.
  std::int64_t MeasuredBitRate() const;
  std::string Container() const;

  // Bytes read from the download buffer that the demuxer has not taken yet; decoder thread only.
  std::size_t UnreadBytes() const {
    return m_io ? static_cast<std::size_t>(m_io->buf_end - m_io->buf_ptr) : 0;
  }

  // The input's tags as KEY=value lines (Vorbis comments, ASF header tags).
  std::vector<std::string> Tags() const;
  // True once after the tags changed inside the stream (a new logical Ogg stream).
  bool TakeTagsChanged();
  // The ASF script commands read since the last call, as TYPE=COMMAND lines, oldest first.
  std::vector<std::string> TakeScriptCommands();

 private:
  static int ReadPacket(void* opaque, std::uint8_t* data, int size);
  static int Interrupted(void* opaque);
  // Decodes up to the first frame, so that the format is known; kept for the first Next.
  int Prime();
  bool SetUpResampler();
  void NoteMetadataUpdate(const AVPacket& packet);
  // An ASF command media stream's packets are script commands; -1 when there is none.
  void FindScriptStream();

  int m_outFreq;
  int m_outChannels;
  DecoderSource m_source;
  IoPtr m_io;
  FormatPtr m_format;
  CodecPtr m_codec;
  ResamplerPtr m_resampler;
  PacketPtr m_packet;
  FramePtr m_frame;
  std::vector<std::int16_t> m_pending;
  int m_stream = -1;
  int m_scriptStream = -1;
  std::vector<std::string> m_scriptCommands;
  std::uint32_t m_ctype = 0;
  bool m_tagsChanged = false;
  // Of the stream's packets after its first: their bytes and the samples decoded from them.
  bool m_firstPacketRead = false;
  std::int64_t m_measuredBytes = 0;
  std::int64_t m_measuredSamples = 0;
  AVChannelLayout m_resamplerLayout{};
  int m_resamplerFormat = -1;
  int m_resamplerFreq = 0;
};

}  // namespace mv::engine

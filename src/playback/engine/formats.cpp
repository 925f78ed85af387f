/*
 * Two stateless lookups: one picks a demuxer name from a media type, the other a type code from
 * the codec and container that were found.
 */
#include "playback/engine/formats.h"

#include <map>

#include "playback/audio_library.h"

namespace mv::engine {

// The match is exact, so the type must come in lower case and without parameters: "audio/mpeg"
// gives "mp3", while "audio/mpeg; x=1" gives "".
std::string DemuxerForMediaType(const std::string& mediaType) {
  static const std::map<std::string, std::string> kDemuxers = {
      {"audio/mpeg", "mp3"},        {"audio/mp3", "mp3"},          {"audio/mpeg3", "mp3"},
      {"audio/x-mpeg", "mp3"},      {"audio/aac", "aac"},          {"audio/aacp", "aac"},
      {"audio/x-aac", "aac"},       {"application/ogg", "ogg"},    {"audio/ogg", "ogg"},
      {"audio/x-ogg", "ogg"},       {"audio/vorbis", "ogg"},       {"audio/opus", "ogg"},
      {"video/x-ms-asf", "asf"},    {"audio/x-ms-wma", "asf"},     {"audio/x-ms-asf", "asf"},
      {"application/vnd.ms-asf", "asf"}, {"audio/flac", "flac"},   {"audio/x-flac", "flac"},
  };
  auto it = kDemuxers.find(mediaType);
  return it == kDemuxers.end() ? std::string() : it->second;
}

std::uint32_t ChannelType(AVCodecID codec, const std::string& container) {
  // A substring test, because FFmpeg names this demuxer with a list, "mov,mp4,m4a,3gp,3g2,mj2". It
  // matters for AAC alone.
  bool mp4 = container.find("mp4") != std::string::npos;
  switch (codec) {
    case AV_CODEC_ID_MP1: return BASS_CTYPE_STREAM_MP1;
    case AV_CODEC_ID_MP2: return BASS_CTYPE_STREAM_MP2;
    case AV_CODEC_ID_MP3: return BASS_CTYPE_STREAM_MP3;
    case AV_CODEC_ID_VORBIS: return BASS_CTYPE_STREAM_OGG;
    case AV_CODEC_ID_OPUS: return BASS_CTYPE_STREAM_OPUS;
    case AV_CODEC_ID_FLAC: return BASS_CTYPE_STREAM_FLAC;
    case AV_CODEC_ID_AAC: return mp4 ? BASS_CTYPE_STREAM_MP4 : BASS_CTYPE_STREAM_AAC;
    case AV_CODEC_ID_WMAV1:
    case AV_CODEC_ID_WMAV2:
    case AV_CODEC_ID_WMAPRO:
    case AV_CODEC_ID_WMAVOICE:
    case AV_CODEC_ID_WMALOSSLESS: return BASS_CTYPE_STREAM_WMA;
    // For example, AV_CODEC_ID_PCM_S16LE is 0x10000 and gives 0x20000.
    default: return 0x10000u + static_cast<std::uint32_t>(codec);
  }
}

}  // namespace mv::engine

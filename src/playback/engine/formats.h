#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace mv::engine {

// FFmpeg's demuxer for an answer's media type ("mp3" for audio/mpeg...), or "" when the type
// names none and the bytes must be probed.
std::string DemuxerForMediaType(const std::string& mediaType);

// The channel type code (BASS_CTYPE_STREAM_*) of a decoded stream; `container` is the demuxer's
// name. Codecs without a code of their own give 0x10000 plus FFmpeg's codec id.
std::uint32_t ChannelType(AVCodecID codec, const std::string& container);

}  // namespace mv::engine

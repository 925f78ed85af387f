/*
 * Gives each FFmpeg object a deleter that calls its matching free function, and aliases that pair
 * them in a unique_ptr. Those functions take a pointer's address and null it, which here clears
 * just the deleter's own copy. FormatPtr suits opened inputs; closing one leaves a custom
 * AVIOContext alone, so the IoPtr must outlive it.
 */
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/tx.h>
#include <libswresample/swresample.h>
}

namespace mv::engine {

// FFmpeg objects owned by unique_ptr, so every early return frees them.
struct FormatCloser {
  void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct CodecCloser {
  void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
  void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct ResamplerFreer {
  void operator()(SwrContext* p) const { swr_free(&p); }
};
struct TxFreer {
  void operator()(AVTXContext* p) const { av_tx_uninit(&p); }
};
struct AvFreer {
  void operator()(void* p) const { av_free(p); }
};
// An AVIOContext made with avio_alloc_context: its buffer is freed with it.
struct IoFreer {
  void operator()(AVIOContext* p) const {
    if (p) {
      // Freed through the context, since libavformat may have replaced the buffer first passed in,
      // and before the context, which holds the pointer.
      av_freep(&p->buffer);
    }
    avio_context_free(&p);
  }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFreer>;
using TxPtr = std::unique_ptr<AVTXContext, TxFreer>;
using IoPtr = std::unique_ptr<AVIOContext, IoFreer>;

}  // namespace mv::engine

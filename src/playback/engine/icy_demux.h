#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace mv::engine {

// Cuts the metadata blocks of an ICY stream out of its bytes. Every `metaint` audio bytes the
// server sends one length byte (units of 16 bytes) and that many bytes of metadata text. The
// bytes may arrive in chunks of any size: the demuxer keeps its place between calls.
class IcyDemux {
 public:
  using AudioSink = std::function<void(const std::uint8_t* data, std::size_t size)>;
  // Gets each complete metadata text, trailing zero bytes removed; empty blocks are skipped.
  using MetaSink = std::function<void(std::string text)>;

  // `metaint` 0 passes every byte through as audio.
  IcyDemux(std::size_t metaint, AudioSink audio, MetaSink meta);

  void Feed(const std::uint8_t* data, std::size_t size);

 private:
  enum class Phase { Audio, Length, Meta };

  std::size_t m_metaint;
  AudioSink m_audio;
  MetaSink m_meta;
  Phase m_phase = Phase::Audio;
  std::size_t m_left;  // bytes left in the current audio run or metadata block
  std::string m_text;
};

}  // namespace mv::engine

/*
 * Splits incoming bytes into audio runs and metadata texts with a three-phase state machine. Feed
 * loops until its input is used up, passing audio on straight from the caller's buffer and
 * gathering a metadata block in m_text until it is whole. m_left counts down the current run or
 * block and is reloaded at each change of phase.
 */
#include "playback/engine/icy_demux.h"

#include <algorithm>

namespace mv::engine {

IcyDemux::IcyDemux(std::size_t metaint, AudioSink audio, MetaSink meta)
    : m_metaint(metaint), m_audio(std::move(audio)), m_meta(std::move(meta)), m_left(metaint) {}

void IcyDemux::Feed(const std::uint8_t* data, std::size_t size) {
  if (m_metaint == 0) {
    if (size > 0) {
      m_audio(data, size);
    }
    return;
  }
  while (size > 0) {
    switch (m_phase) {
      case Phase::Audio: {
        std::size_t n = std::min(size, m_left);
        m_audio(data, n);
        data += n;
        size -= n;
        m_left -= n;
        if (m_left == 0) {
          m_phase = Phase::Length;
        }
        break;
      }
      case Phase::Length:
        // A length byte of 3 announces 48 bytes of text; 0 means no block, so the next audio run
        // starts at once.
        m_left = std::size_t{*data} * 16;
        ++data;
        --size;
        if (m_left == 0) {
          m_phase = Phase::Audio;
          m_left = m_metaint;
        } else {
          m_phase = Phase::Meta;
          m_text.clear();
        }
        break;
      case Phase::Meta: {
        std::size_t n = std::min(size, m_left);
        m_text.append(reinterpret_cast<const char*>(data), n);
        data += n;
        size -= n;
        m_left -= n;
        if (m_left == 0) {
          m_text.erase(m_text.find_last_not_of('\0') + 1);
          if (!m_text.empty()) {
            m_meta(std::move(m_text));
          }
          m_text.clear();
          m_phase = Phase::Audio;
          m_left = m_metaint;
        }
        break;
      }
    }
  }
}

}  // namespace mv::engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mv::engine {

// Watches the bytes of an Ogg stream as they arrive and reports each new chained logical stream
// (Vorbis or Opus) with its comments as KEY=value lines, long before the decoder reaches it:
// that is how Ogg radio stations change titles. The first logical stream is only recognised.
class OggTitleScanner {
 public:
  using OnChange = std::function<void(std::vector<std::string> tags)>;

  explicit OggTitleScanner(OnChange onChange) : m_onChange(std::move(onChange)) {}

  void Feed(const std::uint8_t* data, std::size_t size);
  // True once the first logical stream was seen to be Vorbis or Opus.
  bool Recognised() const { return m_recognised; }

 private:
  enum class Codec { None, Vorbis, Opus };

  void OnPageHeader();
  void NextSegment();
  void OnSegment(const std::uint8_t* data, std::size_t size, bool packetEnds);
  void FinishPacket();

  OnChange m_onChange;
  bool m_recognised = false;
  std::vector<std::uint8_t> m_header;  // the page header so far, capture pattern included
  std::size_t m_segment = 0;           // next lacing value of the current page
  std::size_t m_segmentLeft = 0;       // bytes of that segment still to come
  std::vector<std::uint8_t> m_lacing; // the current page's segment table
  bool m_inBody = false;
  bool m_watching = false;             // a Vorbis or Opus stream of this group is watched
  bool m_pageIsOurs = false;           // the page belongs to the stream whose comments we want
  bool m_sawDataPage = false;          // a page other than a start page: the next start chains
  bool m_announce = false;             // the stream being read is a chained one
  std::uint32_t m_serial = 0;
  Codec m_codec = Codec::None;
  int m_packet = 0;                    // packets of the watched stream finished so far
  std::vector<std::uint8_t> m_collect; // the packet being gathered (the id or comment header)
};

}  // namespace mv::engine

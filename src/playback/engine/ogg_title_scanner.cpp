/*
 * Follows one audio stream per group of Ogg streams just far enough to read its comment packet.
 * Feed alternates between collecting a page header byte by byte and walking that page's segments.
 * OnPageHeader decides whether the page matters, OnSegment gathers its bytes, and FinishPacket
 * tests the codec on packet 0 and reports comments on packet 1. All progress is kept in members,
 * so the input may be cut at any byte.
 */
#include "playback/engine/ogg_title_scanner.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace mv::engine {
namespace {

constexpr std::size_t kPageHeaderSize = 27;
constexpr std::uint8_t kBeginsStream = 0x02;
// Comments past this size (cover art) are left out; the titles come first.
constexpr std::size_t kMaxCommentPacket = 65536;
constexpr char kCapture[] = "OggS";

std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool StartsWith(const std::vector<std::uint8_t>& packet, const char* prefix, std::size_t n) {
  return packet.size() >= n && std::memcmp(packet.data(), prefix, n) == 0;
}

bool SameKey(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The comment list after `skip` bytes of packet type: a vendor string, then a count of
// length-prefixed KEY=value entries. Keys keep their spelling and a repeated key (in any case)
// has its values joined with ";"; a cut-off packet yields the entries that are whole.
std::vector<std::string> ParseComments(const std::vector<std::uint8_t>& packet, std::size_t skip) {
  std::vector<std::string> lines;
  std::size_t at = skip;
  // `at` never passes the packet's end: the caller has already matched `skip` bytes of prefix, and
  // each step forward is checked first. Comparing with the bytes left, rather than adding to `at`,
  // keeps a huge length from wrapping.
  auto take32 = [&](std::uint32_t& value) {
    if (packet.size() - at < 4) {
      return false;
    }
    value = Le32(packet.data() + at);
    at += 4;
    return true;
  };
  std::uint32_t vendor = 0;
  std::uint32_t count = 0;
  if (!take32(vendor) || packet.size() - at < vendor) {
    return lines;
  }
  at += vendor;
  if (!take32(count)) {
    return lines;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t length = 0;
    if (!take32(length) || packet.size() - at < length) {
      break;
    }
    std::string entry(reinterpret_cast<const char*>(packet.data() + at), length);
    at += length;
    std::size_t equals = entry.find('=');
    if (equals == 0 || equals == std::string::npos) {
      continue;
    }
    std::string key = entry.substr(0, equals);
    if (SameKey(key, "METADATA_BLOCK_PICTURE")) {
      continue;
    }
    std::string value = entry.substr(equals + 1);
    // "ARTIST=A" followed by "artist=B" becomes "ARTIST=A;B". The '=' test keeps a key from
    // matching a longer one that begins with it.
    auto same = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.size() > key.size() && line[key.size()] == '=' &&
             SameKey(line.substr(0, key.size()), key);
    });
    if (same != lines.end()) {
      *same += ";" + value;
    } else {
      lines.push_back(key + "=" + value);
    }
  }
  return lines;
}

}  // namespace

void OggTitleScanner::Feed(const std::uint8_t* data, std::size_t size) {
  std::size_t pos = 0;
  // The second condition handles zero-length segments that are due when the input has run out. A
  // 255-byte packet is laced 255, 0, and its closing 0 must finish the packet now, not at the next
  // Feed.
  while (pos < size || (m_inBody && m_segment < m_lacing.size() && m_segmentLeft == 0)) {
    if (!m_inBody) {
      m_header.push_back(data[pos++]);
      // Out of step (a stream joined mid-page, or damage): look for the next capture pattern.
      while (!m_header.empty() && m_header.size() <= 4 &&
             std::memcmp(m_header.data(), kCapture, m_header.size()) != 0) {
        m_header.erase(m_header.begin());
      }
      // The version byte after the capture pattern must be 0, or the four letters were there by
      // chance. That byte is kept, as it may itself begin the next pattern.
      if (m_header.size() == 5 && m_header[4] != 0) {
        m_header.erase(m_header.begin(), m_header.begin() + 4);
        continue;
      }
      // Byte 26 counts the segment table's entries, so a page of 3 segments has a 30-byte header.
      if (m_header.size() >= kPageHeaderSize &&
          m_header.size() == kPageHeaderSize + m_header[kPageHeaderSize - 1]) {
        OnPageHeader();
      }
      continue;
    }
    if (m_segment >= m_lacing.size()) {
      m_inBody = false;
      continue;
    }
    std::size_t n = std::min(m_segmentLeft, size - pos);
    if (n == m_segmentLeft) {
      // A lacing value of 255 means the packet goes on, a smaller one ends it: 600 bytes are laced
      // 255, 255, 90. A packet may run into the next page, so m_collect is not cleared at ordinary
      // page headers.
      OnSegment(data + pos, n, m_lacing[m_segment] < 255);
      NextSegment();
    } else {
      OnSegment(data + pos, n, false);
      m_segmentLeft -= n;
    }
    pos += n;
  }
  if (m_inBody && m_segment >= m_lacing.size()) {
    m_inBody = false;
  }
}

void OggTitleScanner::OnPageHeader() {
  bool begins = (m_header[5] & kBeginsStream) != 0;
  std::uint32_t serial = Le32(m_header.data() + 14);
  m_lacing.assign(m_header.begin() + kPageHeaderSize, m_header.end());
  m_header.clear();
  m_inBody = true;
  m_segment = 0;
  m_segmentLeft = m_lacing.empty() ? 0 : m_lacing[0];
  if (begins) {
    if (m_sawDataPage) {
      // A new group of start pages after data: a chained stream.
      m_sawDataPage = false;
      m_watching = false;
      m_announce = true;
    }
    // Streams of one group each open with their own start page; while one is being watched, the
    // others are passed over.
    m_pageIsOurs = !m_watching;
    if (m_pageIsOurs) {
      m_watching = true;
      m_serial = serial;
      m_codec = Codec::None;
      m_packet = 0;
      m_collect.clear();
    }
    return;
  }
  m_sawDataPage = true;
  m_pageIsOurs = m_watching && serial == m_serial && m_packet < 2;
}

void OggTitleScanner::NextSegment() {
  ++m_segment;
  m_segmentLeft = m_segment < m_lacing.size() ? m_lacing[m_segment] : 0;
}

void OggTitleScanner::OnSegment(const std::uint8_t* data, std::size_t size, bool packetEnds) {
  if (!m_pageIsOurs) {
    return;
  }
  // m_collect never grows past the limit, so this cannot wrap. With no room left, bytes are
  // dropped but the packet still ends normally and its whole entries can be parsed.
  std::size_t room = kMaxCommentPacket - m_collect.size();
  m_collect.insert(m_collect.end(), data, data + std::min(size, room));
  if (packetEnds) {
    FinishPacket();
  }
}

void OggTitleScanner::FinishPacket() {
  if (m_packet == 0) {
    if (StartsWith(m_collect, "\x01vorbis", 7)) {
      m_codec = Codec::Vorbis;
    } else if (StartsWith(m_collect, "OpusHead", 8)) {
      m_codec = Codec::Opus;
    } else {
      // Another codec (a video stream of the group): the next start page may be audio.
      m_watching = false;
      m_pageIsOurs = false;
    }
    m_recognised = m_recognised || (!m_announce && m_codec != Codec::None);
  } else if (m_packet == 1) {
    bool vorbis = m_codec == Codec::Vorbis && StartsWith(m_collect, "\x03vorbis", 7);
    bool opus = m_codec == Codec::Opus && StartsWith(m_collect, "OpusTags", 8);
    // The first stream gets this far too but reports nothing, since m_announce is set only by a
    // start page that follows data.
    if (m_announce && (vorbis || opus)) {
      m_onChange(ParseComments(m_collect, vorbis ? 7 : 8));
    }
    m_pageIsOurs = false;
  }
  ++m_packet;
  m_collect.clear();
}

}  // namespace mv::engine

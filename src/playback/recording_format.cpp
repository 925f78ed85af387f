/*
 * Finds frame and page boundaries of MP3, ADTS AAC and Ogg in raw bytes, so that a stream can be
 * cut into files that decode from their first byte. A media type picks the container, which steers
 * both the forward search for a cut point and the backward search for the newest frame or page.
 * The forward search confirms MP3 and AAC candidates by following their announced lengths to the
 * next headers. No state is kept between calls, so positions are relative to the bytes passed in.
 */
#include "playback/recording_format.h"

#include <cstring>

#include "base/text_trim.h"
#include "lang/text_util.h"

namespace mv {
namespace {

constexpr std::size_t kMp3HeaderBytes = 4;
constexpr std::size_t kAdtsHeaderBytes = 7;
constexpr std::size_t kOggHeaderBytes = 27;
constexpr std::uint8_t kOggFirstPage = 0x02;

bool IsMp3Header(const std::uint8_t* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  int version = (p[1] >> 3) & 3;
  int layer = (p[1] >> 1) & 3;
  int bitrate = p[2] >> 4;
  int rate = (p[2] >> 2) & 3;
  // Version 1 and layer 0 are reserved; bitrate 15 is invalid and 0 ("free") is never streamed.
  return version != 1 && layer != 0 && bitrate != 0 && bitrate != 15 && rate != 3;
}

// The length in bytes of the MP3 frame whose (valid) header is at `p`.
std::size_t Mp3FrameBytes(const std::uint8_t* p) {
  // Kilobits per second by bitrate index, for MPEG-1 layers I, II, III and MPEG-2/2.5 layers I
  // and II/III.
  static constexpr int kBitrates[5][15] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
  };
  static constexpr int kRates[3] = {44100, 48000, 32000};
  const int version = (p[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  const int layer = 4 - ((p[1] >> 1) & 3);
  const bool mpeg1 = version == 3;
  const int table = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
  const long bitrate = kBitrates[table][p[2] >> 4] * 1000L;
  // The table holds the MPEG-1 rates; MPEG-2 halves them and MPEG-2.5 quarters them, so 44100
  // becomes 22050 or 11025. Rate index 3 would read past the table, so IsMp3Header must have
  // passed first.
  const long rate = kRates[(p[2] >> 2) & 3] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  const long padding = (p[2] >> 1) & 1;
  if (layer == 1) return static_cast<std::size_t>((12 * bitrate / rate + padding) * 4);
  // MPEG-2 and 2.5 layer III frames hold 576 samples instead of 1152, hence half the factor.
  // MPEG-1 layer III at 128 kbit/s and 44100 Hz gives 144 * 128000 / 44100 = 417 bytes, 418 with
  // padding.
  const long perSample = layer == 3 && !mpeg1 ? 72 : 144;
  return static_cast<std::size_t>(perSample * bitrate / rate + padding);
}

// Whether two MP3 headers belong to one stream: the same version, layer and sample rate.
bool SameMp3Stream(const std::uint8_t* a, const std::uint8_t* b) {
  // The masks leave out the CRC bit, the bitrate and the padding, which may change between frames
  // of one stream.
  return (a[1] & 0xFE) == (b[1] & 0xFE) && (a[2] & 0x0C) == (b[2] & 0x0C);
}

bool IsAdtsHeader(const std::uint8_t* p) {
  // Besides the twelve sync bits, the two layer bits must be zero. IsMp3Header demands the
  // opposite, so no header passes both tests.
  if (p[0] != 0xFF || (p[1] & 0xF6) != 0xF0) return false;
  int rateIndex = (p[2] >> 2) & 0x0F;
  int length = ((p[3] & 0x03) << 11) | (p[4] << 3) | (p[5] >> 5);
  // The announced length includes the header, so a smaller value cannot be a real frame.
  return rateIndex < 13 && length >= static_cast<int>(kAdtsHeaderBytes);
}

std::size_t AdtsFrameBytes(const std::uint8_t* p) {
  return static_cast<std::size_t>(((p[3] & 0x03) << 11) | (p[4] << 3) | (p[5] >> 5));
}

// The same profile, sample rate and channels.
bool SameAdtsStream(const std::uint8_t* a, const std::uint8_t* b) {
  return (a[2] & 0xFD) == (b[2] & 0xFD) && (a[3] & 0xC0) == (b[3] & 0xC0);
}

// Two frame sync bits in a row are common in any bytes, so a frame header alone says little: one
// counts only when the frames it and the next ones announce begin with headers of the same
// stream, as far as `size` reaches (at least the next one).
constexpr int kConfirmingFrames = 2;

bool IsConfirmedFrame(RecordingContainer container, const std::uint8_t* data, std::size_t size,
                      std::size_t at) {
  const bool mp3 = container == RecordingContainer::Mp3;
  const std::size_t need = mp3 ? kMp3HeaderBytes : kAdtsHeaderBytes;
  const std::uint8_t* first = data + at;
  std::size_t next = at;
  for (int i = 0; i < kConfirmingFrames; ++i) {
    const std::uint8_t* p = data + next;
    next += mp3 ? Mp3FrameBytes(p) : AdtsFrameBytes(p);
    // Running out of data is accepted once one following header has matched. With 417-byte MP3
    // frames from offset 0, 420 bytes are too few, while 421 hold the second header and suffice.
    if (next + need > size) return i > 0;
    const std::uint8_t* q = data + next;
    bool same = mp3 ? IsMp3Header(q) && SameMp3Stream(first, q)
                    : IsAdtsHeader(q) && SameAdtsStream(first, q);
    if (!same) return false;
  }
  return true;
}

bool IsOggPage(const std::uint8_t* p) { return std::memcmp(p, "OggS", 4) == 0 && p[4] == 0; }

bool IsOggFirstPage(const std::uint8_t* p) { return IsOggPage(p) && (p[5] & kOggFirstPage) != 0; }

std::size_t HeaderBytes(RecordingContainer container) {
  switch (container) {
    case RecordingContainer::Mp3: return kMp3HeaderBytes;
    case RecordingContainer::Aac: return kAdtsHeaderBytes;
    case RecordingContainer::Ogg:
    case RecordingContainer::Opus: return kOggHeaderBytes;
  }
  return kOggHeaderBytes;
}

std::string HeaderValue(const std::vector<std::string>& lines, std::string_view name) {
  // Element 0 is the status line, so the search starts after it; an empty list gives "".
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && EqualsIgnoringAsciiCase(line.substr(0, colon), name)) {
      return std::string(Trim(line.substr(colon + 1)));
    }
  }
  return {};
}

void AppendSyncsafe(std::string& out, std::uint32_t value) {
  // Seven bits go into each byte, highest first, leaving the top bit clear so that a size cannot
  // look like a frame sync: 257 becomes 0, 0, 2, 1. The value must fit in 28 bits.
  for (int shift = 21; shift >= 0; shift -= 7) {
    out += static_cast<char>((value >> shift) & 0x7F);
  }
}

}  // namespace

std::optional<RecordingContainer> ContainerForMediaType(std::string_view contentType) {
  std::string type = AsciiToLower(Trim(contentType.substr(0, contentType.find(';'))));
  if (type == "audio/mpeg" || type == "audio/mp3" || type == "audio/x-mpeg" ||
      type == "audio/mpeg3" || type == "audio/x-mp3") {
    return RecordingContainer::Mp3;
  }
  if (type == "audio/aac" || type == "audio/aacp" || type == "audio/x-aac" ||
      type == "audio/x-aacp") {
    return RecordingContainer::Aac;
  }
  if (type == "application/ogg" || type == "audio/ogg" || type == "audio/x-ogg" ||
      type == "audio/vorbis") {
    return RecordingContainer::Ogg;
  }
  if (type == "audio/opus") return RecordingContainer::Opus;
  return std::nullopt;
}

std::string ContentTypeOf(const std::vector<std::string>& headerLines) {
  return HeaderValue(headerLines, "content-type");
}

std::string StationNameOf(const std::vector<std::string>& headerLines) {
  return HeaderValue(headerLines, "icy-name");
}

std::string_view ExtensionOf(RecordingContainer container) {
  switch (container) {
    case RecordingContainer::Mp3: return ".mp3";
    case RecordingContainer::Aac: return ".aac";
    case RecordingContainer::Ogg: return ".ogg";
    case RecordingContainer::Opus: return ".opus";
  }
  return "";
}

std::optional<std::size_t> NextCutPoint(RecordingContainer container, const std::uint8_t* data,
                                        std::size_t size) {
  std::size_t need = HeaderBytes(container);
  // Adding on the left keeps the comparison right when `size` is below `need`, where an unsigned
  // `size - need` would wrap round.
  for (std::size_t i = 0; i + need <= size; ++i) {
    const std::uint8_t* p = data + i;
    bool found = container == RecordingContainer::Mp3
                     ? IsMp3Header(p) && IsConfirmedFrame(container, data, size, i)
                 : container == RecordingContainer::Aac
                     ? IsAdtsHeader(p) && IsConfirmedFrame(container, data, size, i)
                     : IsOggFirstPage(p);
    if (found) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> LastUnitStart(RecordingContainer container, const std::uint8_t* data,
                                         std::size_t size) {
  std::size_t need = HeaderBytes(container);
  // `i` marks the end of the candidate header, so the first one tried ends with the data. Headers
  // are judged alone here, because the newest unit may have no successor in `data`.
  for (std::size_t i = size; i >= need; --i) {
    const std::uint8_t* p = data + i - need;
    bool found = container == RecordingContainer::Mp3   ? IsMp3Header(p)
                 : container == RecordingContainer::Aac ? IsAdtsHeader(p)
                                                        : IsOggPage(p);
    if (found) return i - need;
  }
  return std::nullopt;
}

bool IsOpusStart(const std::uint8_t* data, std::size_t size) {
  if (size < kOggHeaderBytes || std::memcmp(data, "OggS", 4) != 0) return false;
  // Byte 26 counts the entries of the segment table, which sits between the fixed header and the
  // packet. With one segment the packet starts at 28, so 36 bytes are needed.
  std::size_t payload = kOggHeaderBytes + data[26];
  return size >= payload + 8 && std::memcmp(data + payload, "OpusHead", 8) == 0;
}

std::string Id3TitleTag(std::string_view title) {
  constexpr char kUtf8Encoding = 3;
  std::string frame = "TIT2";
  // The frame's size counts the encoding byte and the text but not its ten header bytes; the tag's
  // size below likewise leaves out the tag's own ten. For "Abc" they are 4 and 14, and the result
  // is 24 bytes long.
  AppendSyncsafe(frame, static_cast<std::uint32_t>(title.size() + 1));
  frame += std::string(2, '\0');
  frame += kUtf8Encoding;
  frame += title;
  std::string tag = "ID3";
  tag += '\x04';
  tag += std::string(2, '\0');
  AppendSyncsafe(tag, static_cast<std::uint32_t>(frame.size()));
  return tag + frame;
}

}  // namespace mv

#include "playback/stream_meta.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "base/text_trim.h"
#include "lang/text_util.h"
#include "playback/status_handling.h"
#include "playback/stream_text.h"

namespace mv {
namespace {

bool StartsWith(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

// Registers `handler` for `event` on the stream; the registration keeps the context alive.
void Register(const std::shared_ptr<const StreamContext>& stream, std::uint32_t event,
              void (*handler)(const std::shared_ptr<const StreamContext>&)) {
  stream->audio->ChannelSetSync(
      stream->handle, event, 0,
      [stream, handler](AudioHandle, AudioHandle, std::uint32_t, void*) { handler(stream); },
      nullptr);
}

// The value of a "key=value" tag line whose key is `key` in any letter case: the decoder gives
// TITLE, Title or title as the stream has it.
std::optional<std::string> TagValue(std::string_view line, std::string_view key) {
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos || !EqualsIgnoringAsciiCase(line.substr(0, eq), key)) {
    return std::nullopt;
  }
  return std::string(line.substr(eq + 1));
}

// Codes 3 and 4 for the title and author tags of a WMA list, each text after its prefix; the
// first artist stands for the author when there is none.
bool PostWmaTags(const StreamContext& stream, const std::vector<std::string>& lines,
                 std::string_view titlePrefix, std::string_view authorPrefix) {
  bool author = false;
  for (const std::string& line : lines) {
    if (auto title = TagValue(line, "title")) {
      if (!stream.Post(StatusReport{kStatusServerName, std::string(titlePrefix) + *title})) {
        return false;
      }
    } else if (auto value = TagValue(line, "author")) {
      author = true;
      if (!stream.Post(StatusReport{kStatusBitRate, std::string(authorPrefix) + *value})) {
        return false;
      }
    }
  }
  if (author) {
    return true;
  }
  for (const std::string& line : lines) {
    if (auto artist = TagValue(line, "artist")) {
      return stream.Post(StatusReport{kStatusBitRate, std::string(authorPrefix) + *artist});
    }
  }
  return true;
}

StreamInfo InfoOf(AudioLibrary& audio, AudioHandle handle) {
  ChannelInfo info;
  if (!audio.ChannelGetInfo(handle, info)) {
    info = ChannelInfo{};
  }
  return {std::to_string(StreamBitRate(audio, handle)) + " kbps - " +
              StreamFormatName(audio, handle),
          std::to_string(info.freq) + " Hz", info.chans == 1 ? " Mono " : " Stereo "};
}

// The station name and bit-rate lines of a stream's ICY, HTTP or Ogg tags.
bool ScanStreamTags(const StreamContext& stream) {
  AudioLibrary& audio = *stream.audio;
  auto lines = audio.ChannelGetTags(stream.handle, BASS_TAG_ICY);
  if (!lines) {
    lines = audio.ChannelGetTags(stream.handle, BASS_TAG_HTTP);
  }
  if (!lines) {
    lines = audio.ChannelGetTags(stream.handle, BASS_TAG_OGG);
  }
  for (const std::string& line : lines.value_or(std::vector<std::string>{})) {
    if (StartsWith(line, "icy-name:")) {
      if (!stream.Post(StatusReport{kStatusServerName, line.substr(9)})) {
        return false;
      }
    } else if (StartsWith(line, "icy-br:")) {
      if (!stream.Post(StatusReport{kStatusBitRate, "bitrate: " + line.substr(7)})) {
        return false;
      }
      if (!stream.Post(InfoOf(audio, stream.handle))) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool StreamContext::Post(OpeningReport report) const {
  return reports->Post(opening, std::move(report));
}

bool StreamContext::PostTitle(const std::string& title) const {
  if (titleTap && reports->IsCurrent(opening)) {
    if (std::string shown = ShownSongTitle(title); !shown.empty()) titleTap(shown);
  }
  return Post(StreamTitle{title, downloaded ? downloaded->load() : 0});
}

std::int32_t StreamBitRate(AudioLibrary& audio, AudioHandle handle) {
  std::string rate;
  if (auto icy = audio.ChannelGetTags(handle, BASS_TAG_ICY)) {
    for (const std::string& line : *icy) {
      if (TextBeforeChar(line, ':') == "icy-br") {
        rate = Trim(TextAfterChar(line, ':'));
      }
    }
  } else if (auto http = audio.ChannelGetTags(handle, BASS_TAG_HTTP)) {
    for (const std::string& line : *http) {
      std::string name = TextBeforeChar(line, ':');
      if (name == "ice-bitrate" || name == "icy-br") {
        rate = Trim(TextAfterChar(line, ':'));
        break;
      }
    }
  }
  if (!rate.empty()) {
    return ParseDecimal(rate).value_or(0);
  }
  // Without a rate from the server (an empty "icy-br:" line says none), the decoder's is next.
  float measured = 0;
  if (audio.ChannelGetAttribute(handle, BASS_ATTRIB_BITRATE, measured) && measured > 0) {
    return static_cast<std::int32_t>(std::lround(measured));
  }
  auto bytesPerMs = static_cast<std::uint32_t>(audio.ChannelSeconds2Bytes(handle, 0.001));
  ChannelInfo info;
  if (!audio.ChannelGetInfo(handle, info)) {
    return 0;
  }
  switch (info.ctype) {
    case BASS_CTYPE_STREAM_WMA:
    case BASS_CTYPE_STREAM_WMA_MP3: return static_cast<std::int32_t>(QuarterRoundedToEven(bytesPerMs));
    case BASS_CTYPE_STREAM_AAC:
    case BASS_CTYPE_STREAM_MP4: return 0;
    default: return static_cast<std::int32_t>(bytesPerMs);
  }
}

std::string StreamFormatName(AudioLibrary& audio, AudioHandle handle) {
  ChannelInfo info;
  if (!audio.ChannelGetInfo(handle, info)) {
    return {};
  }
  switch (info.ctype) {
    case BASS_CTYPE_STREAM_OGG: return "ogg";
    case BASS_CTYPE_STREAM_MP1:
    case BASS_CTYPE_STREAM_MP2:
    case BASS_CTYPE_STREAM_MP3: return "mp3";
    case BASS_CTYPE_STREAM_WMA:
    case BASS_CTYPE_STREAM_WMA_MP3: return "wma";
    case BASS_CTYPE_STREAM_AAC: return "aac";
    case BASS_CTYPE_STREAM_MP4: return "mp4";
    default: return {};
  }
}

void StreamMetaHandler(const std::shared_ptr<const StreamContext>& stream) {
  AudioLibrary& audio = *stream->audio;
  if (stream->isWma) {
    // A WMA metadata event carries its title as a tag line; it is shown like any other title.
    // One without a title shows nothing new.
    for (const std::string& line : audio.ChannelGetTags(stream->handle, BASS_TAG_WMA_META)
                                       .value_or(std::vector<std::string>{})) {
      if (auto title = TagValue(line, "title")) {
        stream->PostTitle(*title);
        return;
      }
    }
    return;
  }
  auto metadata = audio.ChannelGetTagText(stream->handle, BASS_TAG_META);
  if (!metadata) {
    // An Ogg stream carries its titles in its comments, not in metadata blocks; without this the
    // handler it is registered for on a new logical stream could never show one.
    if (auto comments = audio.ChannelGetTags(stream->handle, BASS_TAG_OGG)) {
      if (auto title = OggTitleOf(*comments)) {
        stream->PostTitle(*title);
      }
    }
    return;
  }
  if (auto title = StreamTitleOf(*metadata)) {
    stream->PostTitle(*title);
  }
}

void WmaChangeHandler(const std::shared_ptr<const StreamContext>& stream) {
  if (auto lines = stream->audio->ChannelGetTags(stream->handle, BASS_TAG_WMA)) {
    PostWmaTags(*stream, *lines, "", "");
  }
}

DownloadProc DownloadStatusHandler(std::shared_ptr<OpeningReports> reports, Opening opening,
                                   DownloadCount downloaded) {
  return [reports, opening, downloaded](const void* buffer, std::uint32_t length, void*) {
    if (buffer == nullptr) {
      return;
    }
    if (length != 0) {
      if (downloaded) *downloaded += length;
      return;
    }
    reports->Post(opening,
                  StatusReport{kStatusServerText, std::string(static_cast<const char*>(buffer))});
  };
}

bool ScanTagsAtOpening(const std::shared_ptr<const StreamContext>& stream) {
  AudioLibrary& audio = *stream->audio;
  if (stream->isWma) {
    if (auto lines = audio.ChannelGetTags(stream->handle, BASS_TAG_WMA_META)) {
      if (!PostWmaTags(*stream, *lines, "1: ", "2: ")) {
        return false;
      }
    }
    Register(stream, BASS_SYNC_WMA_META, StreamMetaHandler);
    Register(stream, BASS_SYNC_WMA_CHANGE, WmaChangeHandler);
  } else {
    if (!ScanStreamTags(*stream)) {
      return false;
    }
    Register(stream, BASS_SYNC_META, StreamMetaHandler);
    Register(stream, BASS_SYNC_OGG_CHANGE, StreamMetaHandler);
  }
  StreamMetaHandler(stream);
  // Registered a second time, as the player always did: on a stream with in-band titles each
  // title then arrives twice, which changes nothing on the screen.
  Register(stream, BASS_SYNC_META, StreamMetaHandler);
  return stream->reports->IsCurrent(stream->opening);
}

}  // namespace mv

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

// The containers a station's own bytes can be kept in as they arrive.
enum class RecordingContainer { Mp3, Aac, Ogg, Opus };

// The container of an answer's media type (parameters and letter case ignored), or nullopt for
// a type that cannot be recorded byte for byte.
std::optional<RecordingContainer> ContainerForMediaType(std::string_view contentType);

// The value of the first Content-Type header line of a status line and header lines, or "".
std::string ContentTypeOf(const std::vector<std::string>& headerLines);
// The value of the first icy-name header line, or "".
std::string StationNameOf(const std::vector<std::string>& headerLines);

// The file name extension, with its dot.
std::string_view ExtensionOf(RecordingContainer container);

// Where in `data` a new file of `container` may begin: the first MP3 frame header, ADTS header
// or Ogg page that starts a logical stream. Nullopt when `data` holds none. An MP3 or ADTS header
// counts only when the next frame it announces lies in `data` and begins with a header of the
// same stream, and so does the one after it when `data` reaches that far: bytes of another type
// hold a frame sync word every few kilobytes, but hardly ever such a run. A header cut by the
// end of `data` is not found; the next one is.
std::optional<std::size_t> NextCutPoint(RecordingContainer container, const std::uint8_t* data,
                                        std::size_t size);

// Where in `data` the last MP3 frame, ADTS frame or Ogg page (of any stream) begins, or nullopt.
std::optional<std::size_t> LastUnitStart(RecordingContainer container, const std::uint8_t* data,
                                         std::size_t size);

// Whether an Ogg stream's first page carries Opus: its packet starts with "OpusHead".
bool IsOpusStart(const std::uint8_t* data, std::size_t size);

// An ID3v2.4 tag with one TIT2 frame holding `title` (UTF-8), to open an MP3 file.
std::string Id3TitleTag(std::string_view title);

}  // namespace mv

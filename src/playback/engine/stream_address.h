#pragma once

#include <string>

namespace mv::engine {

// How an address is opened.
enum class AddressKind {
  Refused,  // not a network stream address: file:, pipe:, data:, a bare path...
  Http,     // http, https: libcurl with ICY metadata
  Ffmpeg,   // rtmp, rtmps, mms, mmsh, mmst: FFmpeg's own protocols
};

// http and https in any case; rtmp, rtmps, mms, mmsh and mmst as written in lower case.
AddressKind ClassifyAddress(const std::string& url);

// The path of an address without query or fragment, lower-cased ("http://h/a.PLS?x" -> "/a.pls").
std::string LowerPath(const std::string& url);

// The media type of a Content-Type value, lower-cased, parameters removed.
std::string MediaType(const std::string& contentType);

}  // namespace mv::engine

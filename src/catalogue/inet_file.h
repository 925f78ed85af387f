#pragma once

#include <functional>
#include <string>

#include "base/curl_transfer.h"

namespace mv {

// What a caller learns of a download while it runs and why it failed.
struct DownloadWatch {
  TransferProgress progress;
  TransferDeadline deadline;
  // Set when the download gives false.
  TransferFailure failure = TransferFailure::kNone;
  long status = 0;
};

// Downloads `url` (http or https; redirects followed; the usual http_proxy/https_proxy/no_proxy
// variables honoured) into the file at `path`, sending `agent` as the user agent. The body goes
// to a temporary file beside `path`, which replaces `path` only when the whole body arrived with a
// 2xx status; on any other status, or when the transfer breaks off, `path` is left as it was and
// the result is false. Throws FileError when the temporary file cannot be created or written.
// `accept`, when given, is run on the file of the whole body before it replaces `path`: whatever
// it throws leaves `path` as it was and reaches the caller. `watch`, when given, hears the
// progress and learns why the download failed.
bool GetInetFile(const std::string& url, const std::string& path, const std::string& agent,
                 const std::function<void(const std::string& body)>& accept = {},
                 DownloadWatch* watch = nullptr);

// GetInetFile for the catalogue: a body that is not a whole station file with at least one row,
// such as an empty body or the sign-in page a hotel's network answers with, replaces nothing and
// throws StationDataError.
bool GetCatalogueFile(const std::string& url, const std::string& path, const std::string& agent,
                      DownloadWatch* watch = nullptr);

// The catalogue's address on the service: "http://" + host + "/radiolist.zip?t=" + time text.
std::string CatalogueAddress(const std::string& serviceHost, const std::string& timeText);

}  // namespace mv

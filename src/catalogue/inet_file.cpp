/*
 * Downloads a web address into a file so that the old file stays until the new body has arrived
 * whole and been accepted. GetInetFile lets curl hand each piece to WriteBody, which appends it to
 * a temporary AtomicFile, and after a good transfer it finishes, checks and commits that file.
 * GetCatalogueFile is the same download with CheckStationFile as the check.
 */
#include "catalogue/inet_file.h"

#include <curl/curl.h>

#include <optional>

#include "base/curl_transfer.h"
#include "base/file_io.h"
#include "base/log.h"
#include "catalogue/station_file.h"

namespace mv {
namespace {

// The body is written in pieces of at most this size, so a large catalogue is never held in
// memory while it downloads.
constexpr long kReadSize = 1024;

struct WriteState {
  AtomicFile& file;
  std::optional<FileError> error;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<WriteState*>(user);
  std::size_t bytes = size * count;
  try {
    state->file.Write({data, bytes});
  } catch (const FileError& error) {
    // An exception must not pass through curl's C code, so the error is kept here. Returning 0 for
    // a piece that is not empty makes curl break the transfer off, and GetInetFile throws the kept
    // error afterwards.
    state->error = error;
    return 0;
  }
  return bytes;
}

}  // namespace

bool GetInetFile(const std::string& url, const std::string& path, const std::string& agent,
                 const std::function<void(const std::string& body)>& accept, DownloadWatch* watch) {
  CurlEasy curl = NewTransfer(url, agent);
  if (!curl) return false;
  AtomicFile temp(path);
  WriteState state{temp, std::nullopt};

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kReadSize);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
  // A server that stops sending for half a minute has broken the transfer.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 30L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &state);
  TransferWatch transfer{watch ? watch->progress : TransferProgress(),
                         watch ? watch->deadline : TransferDeadline(), {}};
  WatchTransfer(c, transfer);

  CURLcode result = curl_easy_perform(c);
  // Comes before the look at the result: a failed write also ends the transfer with a curl error,
  // which would otherwise be reported as a failed download.
  if (state.error) throw *state.error;
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (result != CURLE_OK || status < 200 || status > 299) {
    if (watch) {
      watch->failure = FailureOf(result, status, transfer);
      watch->status = status;
    }
    LogWarning("download", AddressForLog(url) + " failed: " +
                               (result != CURLE_OK ? std::string(curl_easy_strerror(result))
                                                   : "status " + std::to_string(status)));
    return false;
  }
  temp.Finish();
  // The check gets the temporary file's name, so it runs between Finish and Commit.
  if (accept) accept(temp.temporaryPath());
  temp.Commit();
  LogInfo("download", AddressForLog(url) + " saved as " + path);
  return true;
}

bool GetCatalogueFile(const std::string& url, const std::string& path, const std::string& agent,
                      DownloadWatch* watch) {
  return GetInetFile(url, path, agent, CheckStationFile, watch);
}

std::string CatalogueAddress(const std::string& serviceHost, const std::string& timeText) {
  return "http://" + serviceHost + "/radiolist.zip?t=" + timeText;
}

}  // namespace mv

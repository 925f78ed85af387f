#include "catalogue/inet_file.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "catalogue/file_io.h"
#include "catalogue/station_file.h"

namespace mv {
namespace {

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// The body is written in pieces of at most this size, so a large catalogue is never held in
// memory while it downloads.
constexpr long kReadSize = 1024;

// A temporary file beside the target that is removed unless it was moved over the target.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) : m_target(target) {
    int fd = CreateTemporaryFile(target, m_path);
    m_file = ::fdopen(fd, "wb");
    if (m_file == nullptr) {
      int error = errno;
      ::close(fd);
      ::unlink(m_path.c_str());
      throw FileError(target, error, "create");
    }
  }
  ~TemporaryFile() {
    if (m_file != nullptr) std::fclose(m_file);
    if (!m_moved) ::unlink(m_path.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  std::FILE* file() const { return m_file; }
  const std::string& path() const { return m_path; }

  // Flushes the file to the disk and closes it. Throws FileError.
  void Finish() {
    bool written = std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0;
    int error = errno;
    if (std::fclose(m_file) != 0 && written) {
      written = false;
      error = errno;
    }
    m_file = nullptr;
    if (!written) throw FileError(m_target, error, "write");
  }

  // Renames the finished file over the target. Throws FileError.
  void Commit() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(m_path.c_str(), 0666 & ~mask);
    if (::rename(m_path.c_str(), m_target.c_str()) != 0)
      throw FileError(m_target, errno, "replace");
    m_moved = true;
  }

 private:
  std::string m_target;
  std::string m_path;
  std::FILE* m_file = nullptr;
  bool m_moved = false;
};

struct WriteState {
  std::FILE* file;
  int error = 0;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<WriteState*>(user);
  std::size_t bytes = size * count;
  if (std::fwrite(data, 1, bytes, state->file) != bytes) {
    state->error = errno;
    return 0;
  }
  return bytes;
}

}  // namespace

bool GetInetFile(const std::string& url, const std::string& path, const std::string& agent,
                 const std::function<void(const std::string& body)>& accept) {
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return false;
  TemporaryFile temp(path);
  WriteState state{temp.file()};

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kReadSize);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
  // A server that stops sending for half a minute has broken the transfer.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 30L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &state);

  CURLcode result = curl_easy_perform(c);
  if (state.error != 0) throw FileError(path, state.error, "write");
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (result != CURLE_OK || status < 200 || status > 299) return false;
  temp.Finish();
  if (accept) accept(temp.path());
  temp.Commit();
  return true;
}

bool GetCatalogueFile(const std::string& url, const std::string& path, const std::string& agent) {
  return GetInetFile(url, path, agent, CheckStationFile);
}

std::string AgentName(const std::string& executablePath) {
  std::size_t slash = executablePath.find_last_of('/');
  return slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
}

std::string CatalogueAddress(const std::string& serviceHost, const std::string& timeText) {
  return "http://" + serviceHost + "/radiolist.zip?t=" + timeText;
}

}  // namespace mv

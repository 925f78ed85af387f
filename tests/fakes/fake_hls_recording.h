#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "playback/hls_recording.h"

namespace mv {

// Keeps what the HLS recording is asked; a test ends it by itself with EndBySelf.
class FakeHlsRecording final : public HlsRecording {
 public:
  struct Started {
    std::string url;
    RecordingRequest request;
  };

  explicit FakeHlsRecording(RecordingEndHandler onEnd) : m_onEnd(std::move(onEnd)) {}

  std::optional<RecordError> Start(const std::string& url,
                                   const RecordingRequest& request) override {
    starts.push_back({url, request});
    m_recording = !refusal;
    return refusal;
  }
  void Stop() override {
    m_recording = false;
    ++stops;
  }
  bool IsRecording() const override { return m_recording; }
  void OnTitle(std::string_view title) override {
    std::lock_guard lock(m_mutex);
    m_titles.emplace_back(title);
  }

  std::vector<std::string> Titles() const {
    std::lock_guard lock(m_mutex);
    return m_titles;
  }
  // The station ended (no error) or a write failed, as the recording's own thread tells it.
  void EndBySelf(const std::optional<RecordError>& error) {
    m_recording = false;
    m_onEnd(error);
  }

  std::optional<RecordError> refusal;  // what Start returns
  std::vector<Started> starts;
  int stops = 0;

 private:
  RecordingEndHandler m_onEnd;
  std::atomic<bool> m_recording = false;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_titles;
};

}  // namespace mv

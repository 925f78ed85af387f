#pragma once

#include <string>

namespace mv::bench {

// The open radio directory's answer to a station search with `count` made-up Turkish stations,
// every member the real one has (about 1.1 KB a station); the same bytes on every run.
std::string GenerateDirectoryAnswer(int count);

// Serves `body` as the answer to every GET on a free port of 127.0.0.1 until destroyed.
class LoopbackAnswer {
 public:
  explicit LoopbackAnswer(std::string body);
  ~LoopbackAnswer();
  LoopbackAnswer(const LoopbackAnswer&) = delete;
  LoopbackAnswer& operator=(const LoopbackAnswer&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

 private:
  void Serve();

  std::string m_body;
  int m_fd = -1;
  int m_port = 0;
  struct Thread;
  Thread* m_thread;
};

}  // namespace mv::bench

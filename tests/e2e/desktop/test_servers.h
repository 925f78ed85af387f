#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mv::test {

// Servers of tests/peers/peers.py on free ports of 127.0.0.1, in a folder of their own; the
// destructor stops them by the PIDs that peers.py recorded there.
class TestServers {
 public:
  TestServers();
  ~TestServers();
  TestServers(const TestServers&) = delete;
  TestServers& operator=(const TestServers&) = delete;

  // `peers.py start KIND OPTIONS...`; returns what it printed (ports, urls).
  nlohmann::json Start(const std::string& kind, const std::vector<std::string>& options = {});
  // A new song title on an Icecast mount.
  void SetTitle(const std::string& mount, const std::string& text);

 private:
  std::string Run(const std::vector<std::string>& arguments);
  std::string m_folder;
};

}  // namespace mv::test

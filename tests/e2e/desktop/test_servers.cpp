/*
 * Runs peers.py through the shell, once per command, to start, retitle and stop servers for the
 * tests. Each object makes its own temporary folder and passes it as --dir with every command,
 * which ties the commands together. The destructor stops the servers and removes the folder.
 */
#include "test_servers.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace mv::test {

namespace {

// Inside single quotes the shell takes everything literally except the quote itself, so that one
// is closed, escaped and reopened: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

}  // namespace

TestServers::TestServers() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mv-peers-XXXXXX").string();
  // mkdtemp replaces the X's in the string's own buffer, so `pattern` holds the real path
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_folder = pattern;
}

// Stops before removing, because the stop command is given the folder. Nothing may leave a
// destructor as an exception, hence the catch and the error_code form of remove_all.
TestServers::~TestServers() {
  try {
    Run({"stop"});
  } catch (const std::exception&) {
    // The folder still goes; a server that did not stop is reported by peers.py itself.
  }
  std::error_code ec;
  std::filesystem::remove_all(m_folder, ec);
}

nlohmann::json TestServers::Start(const std::string& kind,
                                  const std::vector<std::string>& options) {
  std::vector<std::string> arguments{"start", kind};
  arguments.insert(arguments.end(), options.begin(), options.end());
  // The command has to print a single JSON value and nothing else, or parse throws.
  return nlohmann::json::parse(Run(arguments));
}

void TestServers::SetTitle(const std::string& mount, const std::string& text) {
  Run({"title", "--mount", mount, "--text", text});
}

std::string TestServers::Run(const std::vector<std::string>& arguments) {
  std::string command =
      "python3 -B " + Quoted(std::string(MV_SOURCE_DIR) + "/tests/peers/peers.py");
  for (const std::string& argument : arguments) {
    command += " " + Quoted(argument);
  }
  command += " --dir " + Quoted(m_folder);
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string output;
  char buffer[4096];
  // Reads to the end of the output before pclose, so the script cannot block on a full pipe.
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
    output.append(buffer, n);
  }
  int status = ::pclose(pipe);
  // A script ended by a signal counts as failed, just like a non-zero exit code.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("failed: " + command);
  }
  return output;
}

}  // namespace mv::test

#pragma once

#include <stdio.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace mv::testing {

struct ToolResult {
  int exitCode;
  std::string out;
};

// Runs a whole shell command line; its exit status and what it wrote to the pipe.
inline ToolResult RunPiped(const std::string& command) {
  ToolResult result{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    result.out.append(buffer, n);
  int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Runs melodivanta-tool (path in $MV_TOOL) with a shell argument string and collects its output.
inline ToolResult RunTool(const std::string& arguments) {
  const char* tool = std::getenv("MV_TOOL");
  return RunPiped(std::string(tool != nullptr ? tool : "melodivanta-tool") + " " + arguments +
                  " 2>/dev/null");
}

// Runs a shell command line; its output and error output together.
inline ToolResult RunShell(const std::string& command) {
  return RunPiped(command + " 2>&1");
}

// A path quoted for the shell (paths of temporary folders hold no quote).
inline std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

}  // namespace mv::testing

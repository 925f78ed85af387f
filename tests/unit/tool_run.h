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

// Runs melodivanta-tool (path in $MV_TOOL) with a shell argument string and collects its output.
inline ToolResult RunTool(const std::string& arguments) {
  const char* tool = std::getenv("MV_TOOL");
  std::string command =
      std::string(tool != nullptr ? tool : "melodivanta-tool") + " " + arguments + " 2>/dev/null";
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

}  // namespace mv::testing
